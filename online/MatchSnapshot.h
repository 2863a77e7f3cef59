// The whole state a running match frame can change, taken and put back in
// one piece: both Boards with their computer players, the shared queue (by
// its length: entries are only added within a round), the random
// generator, the win stars and the program-wide values of the match.
#pragma once

#include <cstdint>

#include "settings/Prefs.h"
#include "board/Board.h"
#include "match/WinStars.h"

class PieceQueue;

struct MatchSnapshot {
  BoardState boards[2];
  CpuState cpus[2];
  uint32_t queueCount = 0;
  uint32_t randomState = 0;
  uint64_t randomDraws = 0;
  WinStars stars;
  Prefs settings;
  int32_t stage = 0;
  int32_t levelNumber = 0;
  int32_t matchMode = 0;
  int32_t roundIndex = 0;
  int32_t sceneIndex = 0;
  int32_t opponentNumber = 0;
  uint8_t matchOver = 0;
};

void captureMatch(const Board& left, const Board& right, const PieceQueue& queue, MatchSnapshot& out);
void restoreMatch(const MatchSnapshot& in, Board& left, Board& right, PieceQueue& queue);

// A hash of what both players see and what decides the rest of the round:
// grids, waiting blacks, pairs, scores, water, the generator and the queue.
uint32_t matchChecksum(const Board& left, const Board& right, const PieceQueue& queue);
uint32_t matchChecksum(const MatchSnapshot& snapshot);
