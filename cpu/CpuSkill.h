// The computer's skill over a round: the LevelRecord of the match, a phase
// machine switched by the headroom above its stack, and the SkillProfile in
// force, recomputed every frame it steers a pair.
#pragma once

#include <cstdint>

#include "board/MatchRules.h"
#include "cpu/LevelTable.h"

class CpuSkill {
 public:
  // Takes the record of the match's rule set, difficulty and group size.
  void load(const LevelTable& table, const MatchRules& rules);
  void tick();
  // True when the headroom x - y switched on phase 3, 2 or 1.
  bool checkPhase(int32_t x, int32_t y);
  void activate(int k);
  void recompute();
  // Frames to wait before the next command.
  int32_t thinkDelay();
  // range 0: never; range 1: always; otherwise (draw mod range) <= limit.
  static bool chance(int32_t range, int32_t limit);

  // The computer opponent being faced (1 = the first); its row shapes every
  // profile made.
  int32_t opponent = 0;
  LevelRecord record;
  int32_t progress = 0;  // commands asked for this round, up to rampFrames
  uint8_t activePhase = 0;
  SkillProfile current;
  // The active phase's copy.
  int32_t durationLeft = 0;
  SkillProfile phaseStart;
  SkillProfile phaseEnd;
  int32_t triggerLow = -1;
  int32_t triggerHigh = -1;
};
