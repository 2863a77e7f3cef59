/*
 * Turns a chosen placement into a queue of steps and hands them out one command per call. build
 * queues one Left or Right for each column between the slide target and the placement's pivot
 * column, counts the owed turns apart from the queue, may add a held drop and ends with kPlanEnd.
 * step gives owed turns priority and hands out queued steps only once the pair is aligned.
 * onStepBlocked and onTurnBlocked allow one recovery per plan through recoveryUsed.
 */
#include "cpu/MovePlan.h"

#include <algorithm>
#include <iterator>

#include "cpu/CpuSkill.h"
#include "cpu/Placement.h"

namespace {
constexpr int kColumnWidth = 40;
constexpr int kOrientations = 4;
}  // namespace

void MovePlan::reset() {
  count = 0;
  cursor = 0;
  turnsLeft = 0;
  std::fill(std::begin(steps), std::end(steps), 0);
  finished = 1;
}

void MovePlan::append(uint8_t code) {
  if (count < kPlanSteps) steps[count++] = code;
}

void MovePlan::build(const CpuSkill& skill, float slideTargetX, int16_t orientation, int p) {
  reset();
  int32_t column = static_cast<int32_t>(slideTargetX) / kColumnWidth;
  // Example: slide target 130 is column 3, and pivot column 5 queues Right, Right; going from
  // orientation 3 to target 1 owes 1 + 4 - 3 = 2 turns, counted in turnsLeft rather than queued.
  const Placement target = placement(p);
  while (column < target.pivotColumn) {
    append(Right);
    column += 1;
  }
  while (column > target.pivotColumn) {
    append(Left);
    column -= 1;
  }
  // Each turn advances the orientation by one, 4 wrapping to 1.
  turnsLeft = orientation <= target.orientation ? target.orientation - orientation
                                                : target.orientation + kOrientations - orientation;
  if (CpuSkill::chance(skill.current.holdDropRange, skill.current.holdDropLimit)) append(HoldDrop);
  append(kPlanEnd);
  finished = 0;
  recoveryUsed = 0;
  turnsIssued = 0;
  forceTurn = 0;
  stepsIssued = 0;
  holdTurns = 0;
}

CpuCommand MovePlan::step(const CpuSkill& skill, bool aligned) {
  if (holdTurns <= 0 &&
      (forceTurn > 0 || CpuSkill::chance(skill.current.turnFirstRange, skill.current.turnFirstLimit)) &&
      turnsLeft > 0) {
    turnsLeft -= 1;
    if (forceTurn > 0) forceTurn -= 1;
    turnsIssued += 1;
    return Turn;
  }
  if (cursor >= count) return Idle;
  const uint8_t code = steps[cursor];
  if (code == kPlanEnd) {
    finished = 1;
    return Idle;
  }
  // The cursor stays on a held drop, so once the last owed turn is out every call returns HoldDrop
  // and kPlanEnd is never reached.
  if (code == HoldDrop) return turnsLeft > 0 ? Idle : HoldDrop;
  if (!aligned) return Idle;
  if (holdTurns > 0) holdTurns -= 1;
  stepsIssued += 1;
  cursor += 1;
  return static_cast<CpuCommand>(code);
}

int MovePlan::onStepBlocked() {
  if (recoveryUsed) return kGiveUpPlan;
  // Turn first, then repeat the refused step.
  holdTurns = 0;
  forceTurn = 1;
  if (cursor > 0) cursor -= 1;
  return kRetry;
}

int MovePlan::onTurnBlocked() {
  if (recoveryUsed) return kGiveUpPlan;
  const uint8_t next = cursor < kPlanSteps ? steps[cursor] : 0;
  const bool nextIsMove = next == Left || next == Right;
  if (turnsIssued >= 1 && (stepsIssued >= 1 || (stepsIssued == 0 && !nextIsMove))) {
    // Step aside, turn there and step back.
    recoveryUsed = 1;
    // Each insert writes just before the cursor, so the three steps play as Right, Turn, Left;
    // holdTurns = 3 keeps owed turns back until those three have gone out.
    insert(Left);
    insert(Turn);
    insert(Right);
    holdTurns = 3;
    forceTurn = 0;
    return kRecoveryInserted;
  }
  holdTurns = 1;
  forceTurn = 0;
  turnsLeft += 1;
  return kRetry;
}

void MovePlan::insert(uint8_t code) {
  if (cursor > 0) {
    cursor -= 1;
    steps[cursor] = code;
    return;
  }
  // A full plan loses its last step.
  const int32_t last = std::min(count, kPlanSteps - 1);
  for (int32_t i = last; i > cursor; --i) steps[i] = steps[i - 1];
  if (count < kPlanSteps) count += 1;
  steps[cursor] = code;
}
