// The pair of drops under the player's control. PieceQueue entries are
// records of the same type.
#pragma once

#include <array>
#include <cstdint>

#include "board/Cell.h"

struct FallingPair {
  int32_t fallBoost = 0;        // 1, or 12 while the drop command is held
  std::array<Cell, 2> halves;   // 0 is the pivot, 1 turns around it
  int16_t orientation = 0;      // half 1 is 1 above, 2 left, 3 below, 4 right
  float slideVelocity = 0.0f;
  float fallSpeed = 0.0f;
  float x0 = 0.0f;
  float y0 = 0.0f;
  float x1 = 0.0f;
  float y1 = 0.0f;
  float slideTargetX = 0.0f;
  float slideLeft = 0.0f;       // pixels of the slide still to go
  int32_t turnAngle = 0;        // drawn angle, hundredths of a radian
  int32_t turnStep = 0;         // 1 while the turn is animated

  bool active() const { return halves[0].kind != 0; }
};

// How the falling pair moves, in board pixels, frames and hundredths of a
// radian; the computer's look-ahead moves its pairs by the same numbers.
namespace pairMotion {
constexpr float kSlideStep = 4.0f;
constexpr float kSlideDistance = 40.0f;
constexpr float kRightmostX = 200.0f;
constexpr float kFloorY = 380.0f;
constexpr float kMaxFall = 8.0f;
constexpr int32_t kDropBoost = 12;
constexpr int32_t kLockDelay = 120;
constexpr int32_t kDropHastensLock = 20;
constexpr int32_t kFullTurn = 628;
constexpr int kTurnSubsteps = 16;
}  // namespace pairMotion
