/*
 * Replays the Board's handling of a falling pair on a copy: slides, turns, the fall and the lock,
 * each tested against an Occupancy of settled drops. step applies one command and then one frame
 * of fall. steer chooses the command for a target, and reaches runs steer on a copy until the pair
 * is in place, locks or runs out of frames. The pivot (x0, y0) leads, and placeSecondHalf rebuilds
 * the second half from the orientation after every change.
 */
#include "cpu/PairMotion.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace pairMotion;

// A walk is its slides and turns: five slides and three turns take about 80
// frames. A pair not in place by then never gets there (waiting only lets it
// sink), so a hopeless walk is not followed down to its lock.
constexpr int kWalkLimit = 200;

int32_t trunc(float v) { return static_cast<int32_t>(v); }

// Rounds toward minus infinity: floorDiv(-1, 40) is -1, where -1 / 40 would give 0.
int32_t floorDiv(int32_t a, int32_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

// The Board tests the rectangle against every settled drop; a rectangle
// meets at most two columns and two rows, so only those cells are looked at.
bool overlapsSettled(const Occupancy& occ, int32_t x, int32_t y) {
  const int32_t c0 = floorDiv(x, kCellWidth), r0 = floorDiv(y, kCellHeight);
  // A coordinate on a cell edge touches one cell and any other touches two, so an aligned
  // rectangle tests a single cell.
  const int32_t c1 = x == c0 * kCellWidth ? c0 : c0 + 1;
  const int32_t r1 = y == r0 * kCellHeight ? r0 : r0 + 1;
  for (int32_t column = c0; column <= c1; ++column) {
    if (column < 0 || column >= kColumns) continue;
    for (int32_t row = r0; row <= r1; ++row)
      if (row >= 0 && row < kRows && occ.occupied(column, row)) return true;
  }
  return false;
}

PairMotion PairMotion::of(const FallingPair& pair, int32_t lockTimer, float baseFallSpeed, uint8_t lastCommand) {
  PairMotion m;
  m.x0 = pair.x0;
  m.y0 = pair.y0;
  m.x1 = pair.x1;
  m.y1 = pair.y1;
  m.slideVelocity = pair.slideVelocity;
  m.slideLeft = pair.slideLeft;
  m.slideTargetX = pair.slideTargetX;
  m.fallSpeed = pair.fallSpeed;
  m.baseFallSpeed = baseFallSpeed;
  m.fallBoost = pair.fallBoost;
  m.turnStep = pair.turnStep;
  m.turnAngle = pair.turnAngle;
  m.lockTimer = lockTimer;
  m.orientation = pair.orientation;
  m.lastCommand = lastCommand;
  return m;
}

void PairMotion::placeSecondHalf() {
  switch (orientation) {
    case 1: x1 = x0; y1 = y0 - kCellHeight; break;
    case 2: x1 = x0 - kCellWidth; y1 = y0; break;
    case 3: x1 = x0; y1 = y0 + kCellHeight; break;
    case 4: x1 = x0 + kCellWidth; y1 = y0; break;
    default: break;
  }
}

void PairMotion::placePivotFromSecond() {
  switch (orientation) {
    case 1: y0 = y1 + kCellHeight; break;
    case 2: x0 = x1 + kCellWidth; break;
    case 3: y0 = y1 - kCellHeight; break;
    case 4: x0 = x1 - kCellWidth; break;
    default: break;
  }
}

bool PairMotion::slide(const Occupancy& occ, float dx) {
  if (slideLeft != 0.0f) return true;
  slideVelocity = dx;
  if (dx < 0.0f) {
    if (x0 > 0.0f && x1 > 0.0f && !overlapsSettled(occ, trunc(x0 - 40.0f), trunc(y0)) &&
        !overlapsSettled(occ, trunc(x1 - 40.0f), trunc(y1))) {
      slideLeft = kSlideDistance;
      slideTargetX = x0 - 40.0f;
      return true;
    }
    return false;
  }
  if (x0 < kRightmostX && x1 < kRightmostX && !overlapsSettled(occ, trunc(x0 + 40.0f), trunc(y0)) &&
      !overlapsSettled(occ, trunc(x1 + 40.0f), trunc(y1))) {
    slideLeft = kSlideDistance;
    slideTargetX = x0 + 40.0f;
    return true;
  }
  return false;
}

bool PairMotion::turn(const Occupancy& occ) {
  if (turnStep != 0) return false;
  // Turns from orientations 2 and 3 first need the cell under the second half, or the cell to its
  // right, to be free.
  if (orientation == 2 && overlapsSettled(occ, trunc(x1), trunc(y1 + 38.0f))) return false;
  if (orientation == 3 && overlapsSettled(occ, trunc(x1 + 40.0f), trunc(y1))) return false;
  const int16_t previous = orientation;
  orientation = static_cast<int16_t>(orientation == 4 ? 1 : orientation + 1);
  placeSecondHalf();
  // After the turn the second half must stay inside the walls and above the floor, and neither
  // half may overlap; otherwise the old orientation and second half are restored.
  const bool refused = x1 < 0.0f || x1 > kRightmostX || y1 > kFloorY || overlapsSettled(occ, trunc(x0), trunc(y0)) ||
                       overlapsSettled(occ, trunc(x1), trunc(y1));
  if (!refused) {
    turnStep = 1;
    return true;
  }
  orientation = previous;
  turnStep = 0;
  placeSecondHalf();
  return false;
}

bool PairMotion::blocked(const Occupancy& occ) const {
  const float xs[2] = {x0, x1};
  const float ys[2] = {y0, y1};
  for (int h = 0; h < 2; ++h) {
    const int32_t x = trunc(xs[h]), y = trunc(ys[h]);
    if (overlapsSettled(occ, x, y)) return true;
    // Index of the cell right under the half; a half on the bottom row yields an index past the
    // grid and counts as blocked.
    const int32_t below = (y / kCellHeight + 1) * kColumns + x / kCellWidth;
    if (below < 0 || below >= kCells) return true;
    if (occ.occupied(below % kColumns, below / kColumns)) return true;
  }
  return false;
}

bool PairMotion::canFall(const Occupancy& occ) {
  placeSecondHalf();
  if (blocked(occ)) return false;
  if (y0 >= kFloorY) {
    y0 = kFloorY;
    placeSecondHalf();
    return false;
  }
  if (y1 >= kFloorY) {
    y1 = kFloorY;
    placePivotFromSecond();
    return false;
  }
  return true;
}

void PairMotion::stopAtWall() {
  const float lowest = std::min(x0, x1);
  const float highest = std::max(x0, x1);
  float shift = 0.0f;
  if (lowest < 0.0f) shift = -lowest;
  else if (highest > kRightmostX) shift = kRightmostX - highest;
  if (shift == 0.0f) return;
  x0 += shift;
  slideTargetX = x0;
  slideLeft = 0.0f;
  slideVelocity = 0.0f;
  placeSecondHalf();
}

void PairMotion::step(const Occupancy& occ, CpuCommand command) {
  switch (command) {
    case Idle: fallBoost = 1; break;
    case Drop:
    case HoldDrop: fallBoost = kDropBoost; break;
    case Left:
    case Right:
      if (slideLeft == 0.0f) slide(occ, command == Left ? -kSlideStep : kSlideStep);
      break;
    case Turn: turn(occ); break;
    default: break;
  }
  lastCommand = command;

  if (turnStep > 0) {
    for (int i = 0; i < kTurnSubsteps; ++i) {
      turnAngle -= turnStep;
      // The angle counts down by turnStep per substep and the turn ends on one of these four
      // values; below zero it wraps to kFullTurn.
      if (turnAngle == 471 || turnAngle == 314 || turnAngle == 157 || turnAngle == 0) {
        turnStep = 0;
        break;
      }
      if (turnAngle < 0) turnAngle = kFullTurn;
    }
  }
  // The slide moves x0 by the velocity each frame and snaps to slideTargetX once the distance is
  // used up; the wall check runs only after the lock countdown has begun.
  if (slideLeft > 0.0f) {
    slideLeft -= std::fabs(slideVelocity);
    if (slideLeft > 0.0f) {
      x0 += slideVelocity;
    } else {
      slideVelocity = 0.0f;
      slideLeft = 0.0f;
      x0 = slideTargetX;
    }
    placeSecondHalf();
    if (lockTimer < kLockDelay) stopAtWall();
  }
  y0 += std::min(static_cast<float>(fallBoost) * fallSpeed, kMaxFall);
  placeSecondHalf();
  if (canFall(occ)) {
    if (trunc(x0) % kCellWidth == 0) fallSpeed = baseFallSpeed;
    lockTimer = kLockDelay;
  } else {
    // On the first frame at rest, while the timer is still full, the pivot snaps down to the
    // corner of the cell it lies in.
    if (lockTimer == kLockDelay) {
      x0 = static_cast<float>(trunc(x0) / kCellWidth * kCellWidth);
      y0 = static_cast<float>(trunc(y0) / kCellHeight * kCellHeight);
      placeSecondHalf();
    }
    fallSpeed = 0.0f;
    lockTimer -= 1;
  }
  // Holding the drop after landing takes kDropHastensLock off the lock timer each frame, on top of
  // the usual one.
  if (lockTimer < kLockDelay && lastCommand == HoldDrop) lockTimer -= kDropHastensLock;
  if (lockTimer <= 0) {
    placeSecondHalf();
    lockTimer = kLockDelay;
    locked = true;
    lost = trunc(y0) < 0 || trunc(y1) < 0;
  }
  placeSecondHalf();
}

CpuCommand steer(const PairMotion& m, int column, int orientation, uint8_t style) {
  // Turns still owed: from orientation 3 to 1 gives (1 - 3 + 4) % 4 = 2.
  const int turnsLeft = (orientation - m.orientation + 4) % 4;
  const bool aligned = m.slideLeft == 0.0f;
  const int at = m.column();
  // With kTurnFirst a turn goes out whenever one is owed and none is running; otherwise only once
  // the pair rests in the target column.
  if (turnsLeft > 0 && m.turnStep == 0 && ((style & kTurnFirst) || (aligned && at == column))) return Turn;
  if (aligned && at != column) return at < column ? Right : Left;
  if (turnsLeft == 0 && aligned) return HoldDrop;
  // While a slide or turn runs, kFastMoves holds the drop; otherwise the pair just falls.
  return (style & kFastMoves) ? Drop : Idle;
}

bool reaches(const Occupancy& occ, PairMotion m, int column, int orientation, uint8_t style, int& frames) {
  // m is a copy, so the caller's pair is untouched; frames ends as the number of steps taken, or
  // kWalkLimit when the walk gives up.
  for (frames = 0; frames < kWalkLimit; ++frames) {
    if (m.slideLeft == 0.0f && m.column() == column && m.orientation == orientation) return true;
    m.step(occ, steer(m, column, orientation, style));
    if (m.locked) return false;
  }
  return false;
}
