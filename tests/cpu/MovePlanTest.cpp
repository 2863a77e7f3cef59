#include <gtest/gtest.h>

#include <vector>

#include "cpu/CpuSkill.h"
#include "cpu/MovePlan.h"
#include "engine/KRandom.h"

namespace {

// A skill whose chance tests always (range 1) or never (range 0) succeed.
CpuSkill fixedSkill(bool holdDrop, bool turnFirst) {
  CpuSkill skill;
  skill.current.holdDropRange = holdDrop ? 1 : 0;
  skill.current.turnFirstRange = turnFirst ? 1 : 0;
  return skill;
}

std::vector<int> planSteps(const MovePlan& plan) {
  return std::vector<int>(plan.steps, plan.steps + plan.count);
}

constexpr int E = kPlanEnd;

TEST(MovePlanTest, BuildWalksToThePlacement) {
  const struct {
    float slideTargetX;
    int16_t orientation;
    int placement;
    bool holdDrop;
    std::vector<int> steps;
    int turns;
  } cases[] = {
      {120.0f, 1, 0, false, {Left, Left, Left, E}, 2},       // column 0, below
      {120.0f, 1, 10, true, {Right, HoldDrop, E}, 3},        // column 4, right
      {120.0f, 3, 21, false, {Right, Right, E}, 3},          // column 5, left
      {159.9f, 1, 14, true, {HoldDrop, E}, 0},               // where it is
      {0.0f, 4, 17, false, {Right, E}, 2},                   // column 1, left
      {200.0f, 2, 11, false, {Left, Left, Left, Left, Left, E}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.placement);
    MovePlan plan;
    plan.build(fixedSkill(c.holdDrop, false), c.slideTargetX, c.orientation, c.placement);
    EXPECT_EQ(planSteps(plan), c.steps);
    EXPECT_EQ(plan.turnsLeft, c.turns);
    EXPECT_EQ(plan.cursor, 0);
    EXPECT_EQ(plan.finished, 0);
  }
  MovePlan plan;
  plan.reset();
  EXPECT_EQ(plan.count, 0);
  EXPECT_EQ(plan.finished, 1);
}

TEST(MovePlanTest, StepsTurnFirstOrLast) {
  MovePlan plan;
  CpuSkill turnFirst = fixedSkill(false, true);
  plan.build(turnFirst, 120.0f, 1, 0);  // Left x3, 2 turns
  std::vector<int> out;
  for (int i = 0; i < 6; ++i) out.push_back(plan.step(turnFirst, true));
  EXPECT_EQ(out, (std::vector<int>{Turn, Turn, Left, Left, Left, Idle}));
  EXPECT_EQ(plan.finished, 1);
  EXPECT_EQ(plan.turnsIssued, 2);
  EXPECT_EQ(plan.stepsIssued, 3);

  // Without turning first the plan ends with its turns still owed.
  CpuSkill turnLast = fixedSkill(false, false);
  plan.build(turnLast, 120.0f, 1, 0);
  out.clear();
  for (int i = 0; i < 4; ++i) out.push_back(plan.step(turnLast, true));
  EXPECT_EQ(out, (std::vector<int>{Left, Left, Left, Idle}));
  EXPECT_EQ(plan.finished, 1);
  EXPECT_EQ(plan.turnsLeft, 2);
  EXPECT_EQ(plan.cursor, 3);  // stays on the end marker
}

TEST(MovePlanTest, SlidesWaitForAlignmentButTurnsDoNot) {
  MovePlan plan;
  CpuSkill skill = fixedSkill(false, false);
  plan.build(skill, 120.0f, 1, 5);  // Right x2, 2 turns
  EXPECT_EQ(plan.step(skill, false), Idle);
  EXPECT_EQ(plan.cursor, 0);
  skill.current.turnFirstRange = 1;
  EXPECT_EQ(plan.step(skill, false), Turn);
}

TEST(MovePlanTest, HeldDropWaitsForTheTurns) {
  MovePlan plan;
  CpuSkill skill = fixedSkill(true, false);
  plan.build(skill, 120.0f, 1, 14);  // HoldDrop, End; 0 turns... then owe one
  plan.turnsLeft = 1;
  EXPECT_EQ(plan.step(skill, true), Idle);
  EXPECT_EQ(plan.step(skill, true), Idle);
  skill.current.turnFirstRange = 1;
  EXPECT_EQ(plan.step(skill, true), Turn);
  EXPECT_EQ(plan.step(skill, true), HoldDrop);
  EXPECT_EQ(plan.step(skill, true), HoldDrop);  // given again and again
  EXPECT_EQ(plan.finished, 0);
}

TEST(MovePlanTest, TurnFirstChanceIsDrawnEvenWithoutTurns) {
  MovePlan plan;
  CpuSkill skill = fixedSkill(false, false);
  plan.build(skill, 120.0f, 1, 14);
  skill.current.turnFirstRange = 100;
  skill.current.turnFirstLimit = 99;
  uint64_t before = KRandom::DrawCount();
  EXPECT_EQ(plan.step(skill, true), Idle);
  EXPECT_EQ(KRandom::DrawCount(), before + 1);
  // Not while turns are held back, nor when one is forced.
  plan.holdTurns = 1;
  before = KRandom::DrawCount();
  plan.step(skill, true);
  plan.holdTurns = 0;
  plan.forceTurn = 1;
  plan.step(skill, true);
  EXPECT_EQ(KRandom::DrawCount(), before);
}

TEST(MovePlanTest, RefusedStepIsRepeatedAfterAForcedTurn) {
  MovePlan plan;
  CpuSkill skill = fixedSkill(false, false);
  plan.build(skill, 120.0f, 1, 0);  // Left x3, 2 turns
  EXPECT_EQ(plan.step(skill, true), Left);
  EXPECT_EQ(plan.onStepBlocked(), kRetry);
  EXPECT_EQ(plan.cursor, 0);
  EXPECT_EQ(plan.forceTurn, 1);
  EXPECT_EQ(plan.step(skill, true), Turn);
  EXPECT_EQ(plan.forceTurn, 0);
  EXPECT_EQ(plan.step(skill, true), Left);
  plan.recoveryUsed = 1;
  EXPECT_EQ(plan.onStepBlocked(), kGiveUpPlan);
  EXPECT_EQ(plan.onTurnBlocked(), kGiveUpPlan);
}

TEST(MovePlanTest, RefusedTurnIsRetriedAfterOneStep) {
  MovePlan plan;
  CpuSkill skill = fixedSkill(false, true);
  plan.build(skill, 120.0f, 1, 0);  // Left x3, 2 turns
  EXPECT_EQ(plan.step(skill, true), Turn);
  // A turn went out but no step, and a Left is next: retry later.
  EXPECT_EQ(plan.onTurnBlocked(), kRetry);
  EXPECT_EQ(plan.turnsLeft, 2);
  EXPECT_EQ(plan.holdTurns, 1);
  EXPECT_EQ(plan.step(skill, true), Left);
  EXPECT_EQ(plan.holdTurns, 0);
  EXPECT_EQ(plan.step(skill, true), Turn);
  // Nothing went out since the last success: retry as well.
  plan.turnsIssued = 0;
  EXPECT_EQ(plan.onTurnBlocked(), kRetry);
}

TEST(MovePlanTest, SecondRefusedTurnInsertsRightTurnLeft) {
  CpuSkill skill = fixedSkill(false, true);
  {
    // A turn and a step went out: step aside, turn, step back.
    MovePlan plan;
    plan.build(skill, 120.0f, 1, 0);  // L L L E
    plan.step(skill, true);           // Turn
    plan.step(skill, true);           // Turn
    plan.turnsLeft = 1;
    plan.holdTurns = 0;
    skill.current.turnFirstRange = 0;
    EXPECT_EQ(plan.step(skill, true), Left);
    EXPECT_EQ(plan.step(skill, true), Left);
    EXPECT_EQ(plan.onTurnBlocked(), kRecoveryInserted);
    EXPECT_EQ(plan.recoveryUsed, 1);
    EXPECT_EQ(plan.holdTurns, 3);
    EXPECT_EQ(plan.cursor, 0);  // the inserts overwrite released steps
    EXPECT_EQ(planSteps(plan), (std::vector<int>{Right, Turn, Left, Left, E}));
    EXPECT_EQ(plan.onTurnBlocked(), kGiveUpPlan);
    skill.current.turnFirstRange = 1;
  }
  {
    // At the start of the plan the inserts push the steps back.
    MovePlan plan;
    plan.build(skill, 120.0f, 1, 14);  // E
    plan.turnsIssued = 1;
    EXPECT_EQ(plan.onTurnBlocked(), kRecoveryInserted);
    EXPECT_EQ(planSteps(plan), (std::vector<int>{Right, Turn, Left, E}));
    EXPECT_EQ(plan.count, 4);
    // Held turns wait for three steps; the inserted Turn is a step.
    std::vector<int> out;
    for (int i = 0; i < 4; ++i) out.push_back(plan.step(skill, true));
    EXPECT_EQ(out, (std::vector<int>{Right, Turn, Left, Idle}));
  }
  {
    // A turn but no step, with a move next: only a retry.
    MovePlan plan;
    plan.build(skill, 120.0f, 1, 0);
    plan.turnsIssued = 1;
    EXPECT_EQ(plan.onTurnBlocked(), kRetry);
  }
}

}  // namespace
