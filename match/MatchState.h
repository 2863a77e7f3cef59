// Everything a frame of a match reads or writes, in one value: both Boards
// with their computer players, the pairs they are dealt, the random
// generator while the match runs, the values of the match (mode, ladder
// level, scenery, round, stars) and the flow's own counters. A rolled-back
// match is a copy of this value put back; there is nothing else to save.
#pragma once

#include <cstdint>

#include "board/Board.h"
#include "board/PieceQueue.h"
#include "cpu/LevelTable.h"
#include "engine/KRandom.h"
#include "match/MatchValues.h"
#include "match/WinStars.h"

// Where a match stands between two frames: counting down to a round, its
// running frames, the closing animation after it, the rematch question (the
// closing's last picture is up), or over.
enum class MatchPhase : uint8_t { countdown, play, closing, question, over };

// The plain values of the match beside its Boards; copied as they are.
struct MatchProgress {
  int32_t matchMode = vsComputer;
  // The current single-player opponent, from 1; stays 1 in a two-player match.
  int32_t levelNumber = 1;
  // 0..5: panel and tile pictures of this match.
  int32_t sceneIndex = 0;
  uint8_t matchOver = 0;
  // Rounds started since the match was set up, from 0 (set-up's round).
  int32_t roundIndex = 0;
  // Opponents beaten in this match.
  int32_t stage = 0;
  WinStars stars;
  LevelTable levelTable;

  // The set-up's values each round starts from.
  float water[2] = {0.0f, 0.0f};
  int32_t opponents[2] = {0, 0};
  // The flow's phase and its counters: the frames of the current (or last)
  // countdown and closing animation, the closing's curtain, and whether the
  // last running frame still waits for its pause check (a round's last
  // frame has it once the next round is under way or the match is over).
  MatchPhase phase = MatchPhase::countdown;
  float curtainPos = 0.0f;
  float curtainVel = 0.0f;
  int32_t closingFrames = 0;
  int32_t countdownFrames = 0;
  bool pauseDue = false;

  // The game's generator while a MatchFlow runs this state.
  KRandom random;
};

struct MatchState : MatchProgress {
  MatchState() = default;
  MatchState(const MatchState& other);
  MatchState& operator=(const MatchState& other);

  Board& board(int side) { return side == 0 ? left : right; }
  const Board& board(int side) const { return side == 0 ? left : right; }

  // The pairs of both Boards, and the two Boards (left side 0, right 1),
  // which stay bound to this state's queue.
  PieceQueue queue;
  Board left{queue, 0};
  Board right{queue, 1};
};

// A hash of what both players see and what decides the rest of the round:
// grids, waiting blacks, pairs, scores, water, the generator and the queue.
uint32_t matchChecksum(const MatchState& state);
