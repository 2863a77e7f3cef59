// The walk of the falling pair to its chosen placement: the moves to make,
// the turns still owed, an optional held drop and the end marker, and the
// one-time recovery when the Board refuses a move or a turn.
#pragma once

#include <cstdint>

#include "cpu/CpuCommand.h"

class CpuSkill;

// Step codes besides the commands Left, Right, Turn and HoldDrop.
constexpr uint8_t kPlanEnd = 1;
constexpr int kPlanSteps = 100;

// What a refusal asks of the player.
enum RecoveryCode : int {
  kGiveUpPlan = 7,     // choose again among the remaining placements
  kRecoveryInserted = 8,
  kRetry = 9,
};

class MovePlan {
 public:
  void reset();
  void build(const CpuSkill& skill, float slideTargetX, int16_t orientation, int placement);
  CpuCommand step(const CpuSkill& skill, bool aligned);
  int onStepBlocked();
  int onTurnBlocked();
  void insert(uint8_t code);

  uint8_t steps[kPlanSteps] = {};
  int32_t count = 0;
  int32_t cursor = 0;
  int32_t turnsLeft = 0;
  uint8_t finished = 0;
  uint8_t recoveryUsed = 0;
  int32_t forceTurn = 0;
  int32_t holdTurns = 0;  // steps to release before a turn may go out
  int32_t turnsIssued = 0;  // since the last successful move or turn
  int32_t stepsIssued = 0;

 private:
  void append(uint8_t code);
};
