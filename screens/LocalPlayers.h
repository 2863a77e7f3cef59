// The players at this machine: each human Board's keys and gamepad, read
// through the engine's controls once per frame, Escape, pause and the
// rematch answer through the match screen, and round seeds from the clock.
#pragma once

#include <utility>

#include "board/BoardInput.h"
#include "match/MatchInput.h"

class Board;

// The keys of the Board's key set and its gamepad, as they are now. With
// the arrow key set the lock delay's stick test takes either gamepad, with
// the other set only the second one.
BoardInput readKeyboardInput(const Board& board);

class LocalPlayers : public MatchInput {
 public:
  // Each round seeded from the millisecond clock, so no two games deal the
  // same pairs.
  LocalPlayers();
  // Rounds seeded by `seeds` instead (tests and benchmarks).
  explicit LocalPlayers(RoundSeeds seeds) : MatchInput(std::move(seeds)) {}

  BoardInput boardInput(const Board& board) override { return readKeyboardInput(board); }
};

// The one player at this machine on whichever Board they steer (a match
// played on from a recording), with the one-player keys and pad.
class OnePlayer : public LocalPlayers {
 public:
  BoardInput boardInput(const Board& board) override;
};

LocalPlayers& localPlayers();
