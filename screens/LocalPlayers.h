// The players at this machine: each human Board's keys and gamepad, read
// through the engine's controls once per frame, and Escape, pause and the
// rematch answer through the match screen.
#pragma once

#include "board/BoardInput.h"
#include "match/MatchInput.h"

class Board;

// The keys of the Board's key set and its gamepad, as they are now. With
// the arrow key set the lock delay's stick test takes either gamepad, with
// the other set only the second one.
BoardInput readKeyboardInput(const Board& board);

class LocalPlayers : public MatchInput {
 public:
  BoardInput boardInput(const Board& board) override { return readKeyboardInput(board); }
};

LocalPlayers& localPlayers();
