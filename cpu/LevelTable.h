// The table of difficulty parameters: per rule set and difficulty, how the
// chance of a long pause ramps over a round and switches with the height of
// the computer's own stack. Built at match set-up, copied at round start.
#pragma once

#include <cstdint>

#include "board/RuleSet.h"
#include "cpu/SkillProfile.h"

struct SkillPhase {
  int32_t durationFrames = 0;  // -1 = until another phase replaces it
  SkillProfile startProfile;   // at the start of the round's ramp
  SkillProfile endProfile;     // at its end
  int32_t triggerLow = -1;     // headroom range that activates the phase;
  int32_t triggerHigh = -1;    // -1..-1 = never
};

constexpr int kSkillPhases = 4;

struct LevelRecord {
  int32_t rampFrames = 0;
  SkillPhase phases[kSkillPhases];
};

constexpr int kLevelRecords = 27;

struct LevelTable {
  LevelRecord records[kLevelRecords];
};


// Fills the difficulty entries; fields it does not name keep their values.
void buildLevelTable(LevelTable& table);

// Record of a rule set (the Boards' 0, 1 or 2), difficulty and that rule
// set's group-size setting; difficulty is clamped to 0..2 and the group
// size to 2..5.
int levelRecordIndex(RuleSet ruleSet, int32_t difficulty, int32_t groupSize);
