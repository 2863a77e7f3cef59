/*
 * Tests the computer opponent's skill model: the per-opponent rows, the level table that
 * buildLevelTable fills and levelRecordIndex addresses, and CpuSkill, which loads one record for a
 * rule set and difficulty, switches phases by headroom, ramps its current profile as progress
 * grows, and draws think delays from KRandom. The fixture builds a fresh table before every test,
 * so a test may change table entries without affecting the others. Several tests count KRandom
 * draws to pin down exactly when randomness is spent, and reseed so the same first draw comes up
 * again.
 */
#include <gtest/gtest.h>

#include "cpu/CpuSkill.h"
#include "cpu/LevelTable.h"
#include "cpu/SkillProfile.h"
#include "engine/KRandom.h"

namespace {

class SkillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    buildLevelTable(table);
  }

  // Sets opponent 1 before load, so every loaded skill starts from the first opponent's row unless
  // a test changes it afterwards.
  CpuSkill loaded(RuleSet ruleSet, int32_t difficulty) {
    MatchRules rules;
    rules.ruleSet = ruleSet;
    rules.difficulty = difficulty;
    CpuSkill skill;
    skill.opponent = 1;
    skill.load(table, rules);
    return skill;
  }

  LevelTable table;
};

// Compares all twelve values the row tests give in their brace initialisers.
bool sameRow(const OpponentRow& a, const OpponentRow& b) {
  return a.quickDelayMin == b.quickDelayMin && a.quickDelayMax == b.quickDelayMax &&
         a.longDelayMin == b.longDelayMin && a.longDelayMax == b.longDelayMax &&
         a.keepRange == b.keepRange && a.keepLimit == b.keepLimit &&
         a.holdDropRange == b.holdDropRange && a.holdDropLimit == b.holdDropLimit &&
         a.blunderRange == b.blunderRange && a.blunderLimit == b.blunderLimit &&
         a.turnFirstRange == b.turnFirstRange && a.turnFirstLimit == b.turnFirstLimit;
}

// Only 0 and 1 give the first row; negative numbers, such as -3, fall on the last row just as 10
// and above do. Checking row 9 shows that the last row is not reached before 10.
TEST_F(SkillTest, OpponentRowsOutsideOneToTen) {
  const OpponentRow first{1, 14, 1, 500, 1000, 800, 600, 100, 1000, 600, 100, 50};
  const OpponentRow last{1, 2, 1, 2, 1000, 1, 100, 20, 0, 0, 100, 50};
  EXPECT_TRUE(sameRow(opponentRow(0), first));
  EXPECT_TRUE(sameRow(opponentRow(1), first));
  for (int32_t n : {10, 11, 57, -3}) EXPECT_TRUE(sameRow(opponentRow(n), last)) << n;
  EXPECT_FALSE(sameRow(opponentRow(9), last));
  // From opponent 4 on no command is ever replaced by a random one.
  for (int32_t n = 1; n <= 10; ++n) EXPECT_EQ(opponentRow(n).blunderRange == 0, n >= 4) << n;
}

// Of the seven arguments only the last two come back as fields; the other values checked (1, 2, 1,
// 100, 400, 900) are not the arguments 5 to 8.
TEST_F(SkillTest, ProfilesKeepOnlyTheirLongPauseTest) {
  const SkillProfile p(3, 5, 6, 7, 8, 9, 10);
  EXPECT_EQ(p.quickDelayMin, 1);
  EXPECT_EQ(p.quickDelayMax, 2);
  EXPECT_EQ(p.longDelayMin, 1);
  EXPECT_EQ(p.longDelayMax, 100);
  EXPECT_EQ(p.longDelayRange, 9);
  EXPECT_EQ(p.longDelayLimit, 10);
  EXPECT_EQ(p.keepLimit, 400);
  EXPECT_EQ(p.blunderLimit, 900);
  const SkillProfile d;  // no opponent: the first one's row
  EXPECT_EQ(d.longDelayRange, 0);
  EXPECT_EQ(d.longDelayLimit, 0);
  // 500 is the first row's longest pause, so the default profile falls back to that row.
  EXPECT_EQ(d.longDelayMax, 500);
}

// Difficulty is clamped to 0..2 and group size to 2..5. Group records are 4 * difficulty + size -
// 2, pairs records are 12 + difficulty with size ignored, and water records are 15 + 4 *
// difficulty + size - 2; for example water, 5, -2 becomes 15 + 8 + 0 = 23.
TEST_F(SkillTest, RecordIndexClampsDifficultyAndGroupSize) {
  const struct {
    RuleSet ruleSet;
    int32_t difficulty, groupSize;
    int index;
  } cases[] = {
      {RuleSet::groups, 0, 2, 0},  {RuleSet::groups, 0, 5, 3},   {RuleSet::groups, 2, 4, 10},
      {RuleSet::groups, 3, 9, 11}, {RuleSet::groups, -1, 1, 0},  {RuleSet::pairs, 0, 4, 12},
      {RuleSet::pairs, 1, 0, 13},  {RuleSet::pairs, 7, 9, 14},   {RuleSet::water, 0, 2, 15},
      {RuleSet::water, 1, 3, 20},  {RuleSet::water, 2, 5, 26},   {RuleSet::water, -1, 9, 18},
      {RuleSet::water, 5, -2, 23},
  };
  for (const auto& c : cases)
    EXPECT_EQ(levelRecordIndex(c.ruleSet, c.difficulty, c.groupSize), c.index)
        << ruleSetNumber(c.ruleSet) << " " << c.difficulty << " " << c.groupSize;
}

// Only the two long-pause fields are compared, since the rest of a profile comes from the opponent
// row rather than the record.
bool sameProfile(const SkillProfile& a, const SkillProfile& b) {
  return a.longDelayRange == b.longDelayRange && a.longDelayLimit == b.longDelayLimit;
}

bool sameRecord(const LevelRecord& a, const LevelRecord& b) {
  if (a.rampFrames != b.rampFrames) return false;
  for (int k = 0; k < kSkillPhases; ++k) {
    const SkillPhase& x = a.phases[k];
    const SkillPhase& y = b.phases[k];
    if (x.durationFrames != y.durationFrames || x.triggerLow != y.triggerLow ||
        x.triggerHigh != y.triggerHigh || !sameProfile(x.startProfile, y.startProfile) ||
        !sameProfile(x.endProfile, y.endProfile))
      return false;
  }
  return true;
}

TEST_F(SkillTest, BuiltTable) {
  // The group size never changes a record, and both group games share them.
  for (int d = 0; d < 3; ++d) {
    for (int g = 0; g < 4; ++g) {
      // Water record 15 + 4d + g must match group record 4d.
      EXPECT_TRUE(sameRecord(table.records[4 * d], table.records[4 * d + g]));
      EXPECT_TRUE(sameRecord(table.records[4 * d], table.records[15 + 4 * d + g]));
    }
  }
  const LevelRecord& easy = table.records[0];
  EXPECT_EQ(easy.rampFrames, 18000);
  // A duration of -1 means the phase never runs out; tick leaves phase 0 in that state.
  EXPECT_EQ(easy.phases[0].durationFrames, -1);
  EXPECT_EQ(easy.phases[0].startProfile.longDelayLimit, 6553);
  EXPECT_EQ(easy.phases[1].durationFrames, 1200);
  EXPECT_EQ(easy.phases[1].triggerLow, 4);
  EXPECT_EQ(easy.phases[1].triggerHigh, 6);
  EXPECT_EQ(easy.phases[2].endProfile.longDelayLimit, 32768);
  // Fields the build skips keep the table's initial values: a duration of 0 and a trigger of -1.
  EXPECT_EQ(easy.phases[3].durationFrames, 0);  // never written
  EXPECT_EQ(easy.phases[3].triggerLow, -1);
  EXPECT_EQ(table.records[4].phases[1].durationFrames, 900);
  EXPECT_EQ(table.records[4].phases[2].triggerHigh, 4);
  const LevelRecord& hard = table.records[8];
  EXPECT_EQ(hard.rampFrames, 10800);
  EXPECT_EQ(hard.phases[1].startProfile.longDelayLimit, 13000);
  EXPECT_EQ(hard.phases[2].endProfile.longDelayLimit, 50000);
  // This matches the 0..1 headroom band that makes phase 3 reachable at difficulty 2.
  EXPECT_EQ(hard.phases[3].triggerHigh, 1);
  EXPECT_EQ(hard.phases[3].startProfile.longDelayRange, 0);

  EXPECT_EQ(table.records[12].rampFrames, 36000);
  EXPECT_EQ(table.records[13].rampFrames, 28800);
  EXPECT_EQ(table.records[13].phases[0].triggerLow, -1);  // not written
  EXPECT_EQ(table.records[13].phases[0].endProfile.longDelayLimit, 32768);
  const LevelRecord& kindsHard = table.records[14];
  EXPECT_EQ(kindsHard.phases[1].triggerHigh, 10);
  EXPECT_EQ(kindsHard.phases[3].durationFrames, 300);
  EXPECT_EQ(kindsHard.phases[3].startProfile.longDelayLimit, 50000);
  EXPECT_EQ(kindsHard.phases[3].endProfile.longDelayRange, 0);
  EXPECT_EQ(table.records[12].phases[3].triggerLow, -1);

  // Fields the build does not name keep their value.
  table.records[12].phases[0].triggerHigh = 77;
  table.records[0].phases[3].durationFrames = 55;
  buildLevelTable(table);
  EXPECT_EQ(table.records[12].phases[0].triggerHigh, 77);
  EXPECT_EQ(table.records[0].phases[3].durationFrames, 55);
}

// A range of 0 always fails and a range of 1 always passes, and neither consumes a draw.
TEST_F(SkillTest, ChanceDrawsOnlyForRealRanges) {
  const uint64_t before = KRandom::DrawCount();
  EXPECT_FALSE(CpuSkill::chance(0, 100000));
  EXPECT_TRUE(CpuSkill::chance(1, -5));
  EXPECT_EQ(KRandom::DrawCount(), before);

  KRandom::Seed(1);  // first draw 16838
  // For this first draw the boundary lies between limits 37 and 38, so the limit bound is
  // inclusive.
  EXPECT_TRUE(CpuSkill::chance(100, 38));
  KRandom::Seed(1);
  EXPECT_FALSE(CpuSkill::chance(100, 37));
  KRandom::Seed(1);
  EXPECT_TRUE(CpuSkill::chance(100, -1));  // compared unsigned
  // One draw for each of the three calls with a real range.
  EXPECT_EQ(KRandom::DrawCount(), before + 3);
}

TEST_F(SkillTest, ThinkDelayBounds) {
  CpuSkill skill;
  skill.opponent = 1;  // quick 1..13, long 1..499
  KRandom::Seed(7);
  // With no long-pause range each delay is a quick one in 1..13 and costs exactly one draw.
  skill.current = SkillProfile(1, 0, 0, 0, 0, 0, 0);
  for (int i = 0; i < 2000; ++i) {
    const uint64_t before = KRandom::DrawCount();
    const int32_t d = skill.thinkDelay();
    ASSERT_GE(d, 1);
    ASSERT_LT(d, 14);
    ASSERT_EQ(KRandom::DrawCount(), before + 1);
  }
  skill.current = SkillProfile(1, 0, 0, 0, 0, 65536, 32768);  // always long
  int32_t longest = 0;
  for (int i = 0; i < 2000; ++i) {
    const uint64_t before = KRandom::DrawCount();
    const int32_t d = skill.thinkDelay();
    ASSERT_GE(d, 1);
    ASSERT_LT(d, 500);
    // Two draws per delay: one to choose between a long and a quick pause, and one for the length.
    ASSERT_EQ(KRandom::DrawCount(), before + 2);
    longest = std::max(longest, d);
  }
  // A delay above 13 can only be a long pause, so this proves long pauses happen.
  EXPECT_GT(longest, 13);
  // A quick maximum of 0 short-circuits to 0 before any draw.
  skill.current.quickDelayMax = 0;  // no pause at all, nothing drawn
  const uint64_t before = KRandom::DrawCount();
  EXPECT_EQ(skill.thinkDelay(), 0);
  EXPECT_EQ(KRandom::DrawCount(), before);
}

TEST_F(SkillTest, RampEndsOneAboveTheEndValues) {
  CpuSkill skill = loaded(RuleSet::groups, 2);
  EXPECT_EQ(skill.record.rampFrames, 10800);
  skill.activate(2);  // 65536/32768 -> 65536/50000
  EXPECT_EQ(skill.current.longDelayRange, 65536);
  EXPECT_EQ(skill.current.longDelayLimit, 32768);
  skill.progress = 5400;
  skill.recompute();
  EXPECT_EQ(skill.current.longDelayRange, 65536);
  // Halfway through the 10800-frame ramp the limit moves by half of 50001 - 32768 = 17233,
  // truncated to 8616. Half of the range's step of 1 truncates to 0.
  EXPECT_EQ(skill.current.longDelayLimit, 32768 + 8616);
  skill.progress = 10800;
  skill.recompute();
  // At the ramp's end the values are one above the record's end values, as the interpolation
  // targets end + 1.
  EXPECT_EQ(skill.current.longDelayRange, 65537);
  EXPECT_EQ(skill.current.longDelayLimit, 50001);
  // Phase 3 ends at range 1, limit 1: every pause is a long one.
  skill.activate(3);
  EXPECT_EQ(skill.current.longDelayRange, 1);
  EXPECT_EQ(skill.current.longDelayLimit, 1);
  // recompute after setting the opponent refills the delay bounds, so thinkDelay draws its usual
  // two values.
  skill.opponent = 1;
  skill.recompute();
  for (int i = 0; i < 200; ++i) {
    const uint64_t before = KRandom::DrawCount();
    skill.thinkDelay();
    ASSERT_EQ(KRandom::DrawCount(), before + 2);
  }
}

TEST_F(SkillTest, PhasesByHeadroom) {
  // Phase 3 exists only at difficulty 2.
  for (const RuleSet ruleSet : kRuleSets) {
    for (int32_t difficulty : {0, 1}) {
      CpuSkill skill = loaded(ruleSet, difficulty);
      for (int x = 0; x <= 10; ++x) {
        // The effective headroom is the first argument minus the second; here it runs from 0 to
        // 10.
        skill.checkPhase(x, 0);
        ASSERT_NE(skill.activePhase, 3) << ruleSetNumber(ruleSet) << difficulty << x;
      }
    }
  }
  CpuSkill skill = loaded(RuleSet::groups, 2);  // phase 1: 6..7, 2: 2..5, 3: 0..1
  EXPECT_EQ(skill.activePhase, 0);
  EXPECT_FALSE(skill.checkPhase(10, 0));
  // 7 - 1 = 6 lies in phase 1's band, so the call reports a change.
  EXPECT_TRUE(skill.checkPhase(7, 1));
  EXPECT_EQ(skill.activePhase, 1);
  EXPECT_FALSE(skill.checkPhase(6, 0));  // already active
  EXPECT_TRUE(skill.checkPhase(4, 0));
  EXPECT_EQ(skill.activePhase, 2);
  // 2 - 5 = -3 is taken as 0, which is in phase 3's band of 0..1.
  EXPECT_TRUE(skill.checkPhase(2, 5));  // negative headroom counts as 0
  EXPECT_EQ(skill.activePhase, 3);
  EXPECT_EQ(skill.durationLeft, 120);
}

TEST_F(SkillTest, PhaseRunsOutAndProgressStopsAtTheRamp) {
  CpuSkill skill = loaded(RuleSet::groups, 0);
  skill.activate(1);  // 1200 frames
  // After 1200 ticks durationLeft reaches 0 but the phase stays; the phase ends on the next tick.
  for (int i = 0; i < 1200; ++i) skill.tick();
  EXPECT_EQ(skill.activePhase, 1);
  EXPECT_EQ(skill.durationLeft, 0);
  skill.tick();
  EXPECT_EQ(skill.activePhase, 0);
  EXPECT_EQ(skill.durationLeft, -1);
  // Progress counts every tick, including the one that ended the phase.
  EXPECT_EQ(skill.progress, 1201);
  for (int i = 0; i < 20000; ++i) skill.tick();
  // Progress stops at this record's rampFrames of 18000.
  EXPECT_EQ(skill.progress, 18000);
  EXPECT_EQ(skill.durationLeft, -1);
}

// An unbuilt table still loads: progress stays at 0 over five ticks, the long-pause range stays 0,
// and no headroom starts a phase.
TEST_F(SkillTest, UnbuiltTableNeverPausesLong) {
  const LevelTable initial;
  MatchRules water;
  water.ruleSet = RuleSet::water;
  CpuSkill skill;
  skill.load(initial, water);
  for (int i = 0; i < 5; ++i) skill.tick();
  EXPECT_EQ(skill.current.longDelayRange, 0);
  EXPECT_EQ(skill.progress, 0);
  EXPECT_FALSE(skill.checkPhase(0, 0));
}

}  // namespace
