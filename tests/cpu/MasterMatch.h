// Whole headless matches for Master's benchmarks: the game's match flow with
// both Boards steered by the computer, the chains each side fired and, when
// asked, the time each match frame took.
#pragma once

#include <cstdint>

class SimTable;

struct ChainStats {
  int64_t chains = 0;  // chains fired (a run of clearing steps on one pair)
  int64_t steps = 0;   // their clearing steps
  int32_t longest = 0;
};

struct TimedMatch {
  int winner = -1;  // 0 left, 1 right, -1 stopped by the frame guard
  int64_t frames = 0;
  ChainStats chains[2];
  // Processor time of the match frames, those that end a round left out.
  int64_t timedFrames = 0;
  double totalMs = 0.0;
  double slowestMs = 0.0;
};

// Match `index` of a run seeded with `seed`, as vessa-sim seeds it, played
// `runs` times over; each frame's time is the shortest of its runs.
TimedMatch playTimedMatch(SimTable& table, int ruleSet, int difficulty, int32_t left, int32_t right, uint32_t seed,
                          int32_t index, int64_t maxFrames, int runs = 1);
