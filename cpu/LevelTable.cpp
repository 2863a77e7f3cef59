/*
 * buildLevelTable fills 27 records. For each difficulty and group size 2..5 it fills one record
 * for the groups rule set and one for water, both from fillGroupRecord, and for each difficulty
 * one record for the pairs game from fillKindsRecord. levelRecordIndex finds a match's record in
 * the same layout.
 */
#include "cpu/LevelTable.h"

#include <algorithm>

namespace {

constexpr int32_t kUntilReplaced = -1;
// Records 0..11 belong to the groups rule set, 12..14 to the pairs game and 15..26 to water.
constexpr int kWaterFirst = 15;
constexpr int kKindsFirst = 12;

// A profile whose long pause test is (range, limit); the rest is imposed.
SkillProfile longPause(int32_t range, int32_t limit) { return SkillProfile(0, 1, 1, 1, 1, range, limit); }

void setPhase(SkillPhase& phase, int32_t frames, int32_t low, int32_t high, SkillProfile start,
              SkillProfile end) {
  phase.durationFrames = frames;
  phase.triggerLow = low;
  phase.triggerHigh = high;
  phase.startProfile = start;
  phase.endProfile = end;
}

// Rule sets 1 and 2 share these values.
void fillGroupRecord(LevelRecord& r, int difficulty) {
  const SkillProfile calm = longPause(65536, 6553);
  // Against range 65536 a limit of 32768 passes just over half the draws, 13000 about a fifth and
  // 50000 about three quarters.
  const SkillProfile always = longPause(65536, 32768);
  switch (difficulty) {
    case 0:
      r.rampFrames = 18000;
      // A -1..-1 trigger matches no headroom, because checkPhase keeps headroom at 0 or more;
      // difficulties 0 and 1 leave phase 3 as it was.
      setPhase(r.phases[0], kUntilReplaced, -1, -1, calm, calm);
      setPhase(r.phases[1], 1200, 4, 6, always, always);
      setPhase(r.phases[2], 300, 0, 3, always, always);
      break;
    case 1:
      r.rampFrames = 14400;
      setPhase(r.phases[0], kUntilReplaced, -1, -1, calm, calm);
      setPhase(r.phases[1], 900, 5, 7, always, always);
      setPhase(r.phases[2], 300, 0, 4, always, always);
      break;
    default: {
      const SkillProfile often = longPause(65536, 13000);
      r.rampFrames = 10800;
      setPhase(r.phases[0], kUntilReplaced, -1, -1, often, often);
      setPhase(r.phases[1], 120, 6, 7, often, always);
      setPhase(r.phases[2], 120, 2, 5, always, longPause(65536, 50000));
      // Range 0 switches the long pause test off in thinkDelay.
      setPhase(r.phases[3], 120, 0, 1, longPause(0, 0), longPause(0, 0));
      break;
    }
  }
}

void fillKindsRecord(LevelRecord& r, int difficulty) {
  const SkillProfile calm = longPause(65536, 6553);
  const SkillProfile always = longPause(65536, 32768);
  const int32_t rampFrames[] = {36000, 28800, 18000};
  r.rampFrames = rampFrames[difficulty];
  // Phase 0's trigger is never tested and stays as it was.
  r.phases[0].durationFrames = kUntilReplaced;
  r.phases[0].startProfile = calm;
  r.phases[0].endProfile = always;
  if (difficulty < 2) {
    // Difficulties 0 and 1 leave phase 3 as it was.
    setPhase(r.phases[1], 600, 4, 7, calm, always);
    setPhase(r.phases[2], 900, 0, 3, calm, always);
  } else {
    setPhase(r.phases[1], 600, 6, 10, calm, always);
    setPhase(r.phases[2], 900, 2, 5, always, longPause(65536, 50000));
    setPhase(r.phases[3], 300, 0, 1, longPause(65536, 50000), longPause(0, 0));
  }
}

}  // namespace

void buildLevelTable(LevelTable& table) {
  for (int difficulty = 0; difficulty < 3; ++difficulty) {
    for (int group = 0; group < 4; ++group) {
      // Example: difficulty 1 and group index 1 fill record 5 and water record 20; the line below
      // fills pairs record 13.
      fillGroupRecord(table.records[4 * difficulty + group], difficulty);
      fillGroupRecord(table.records[kWaterFirst + 4 * difficulty + group], difficulty);
    }
    fillKindsRecord(table.records[kKindsFirst + difficulty], difficulty);
  }
}


int levelRecordIndex(RuleSet ruleSet, int32_t difficulty, int32_t groupSize) {
  const int d = std::clamp(difficulty, 0, 2);
  const int g = std::clamp(groupSize, 2, 5) - 2;
  // Example: difficulty 7 and group size 9 clamp to 2 and 5, giving record 11, or record 26 in
  // water.
  if (ruleSet == RuleSet::pairs) return kKindsFirst + d;
  if (ruleSet == RuleSet::water) return kWaterFirst + 4 * d + g;
  return 4 * d + g;
}
