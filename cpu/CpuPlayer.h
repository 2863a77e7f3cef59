// The computer player inside every Board: searches the placements of the
// falling pair, chooses one and walks the pair there, command by command,
// with the pauses and blunders of its opponent's skill.
#pragma once

#include <cstdint>

#include "cpu/LevelTable.h"

class Board;

enum CpuCommand : uint8_t {
  Idle = 0,
  Drop = 2,
  Left = 3,
  Right = 4,
  Turn = 5,
  HoldDrop = 6,
};

class CpuPlayer {
 public:
  explicit CpuPlayer(Board& owner);

  // After the Board's round start (generator seeded, Board reset).
  void startRound(const LevelTable& table);
  // Right after the Board dealt a new pair (human Boards too).
  void onNewPair();
  // Once per frame while a pair falls on a computer Board.
  CpuCommand nextCommand(bool aligned, bool turnIdle);
  void onMoveDone();
  void onMoveBlocked();

  // Read and written by the Board directly.
  uint8_t searchDone = 0;
  float waterTargetCopy = 0.0f;
  uint8_t lastCommand = 0;

 private:
  Board& owner_;
};
