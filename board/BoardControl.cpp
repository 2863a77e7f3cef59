// The falling pair: dealing, keys and CPU commands, slides, turns, the fall,
// the lock delay and writing the halves into the grid.
#include <algorithm>
#include <cmath>

#include "board/Board.h"
#include "engine/KRandom.h"

namespace {

using namespace pairMotion;

constexpr float kSpawnX = 120.0f;
constexpr int32_t kSpawnTurnAngle = 471;
constexpr float kSpeedUp = 0.01f;
constexpr float kMaxFallSpeed = 5.0f;

int32_t trunc(float v) { return static_cast<int32_t>(v); }

}  // namespace


// Stores this frame's input first, because fall() reads it again for the lock delay. Without an
// active pair nothing moves. controlMode 1 reads the keys and 0 asks the computer; any other value
// leaves the pair to fall on its own.
void Board::control(BoardInput in) {
  input = in;
  if (!pair.active()) return;
  if (controlMode == 1)
    humanStep();
  else if (controlMode == 0)
    cpuStep();
  fall();
}

// A turn happens on the frame its control goes down, and turnHeld then blocks repeats until
// release. With gamepads on, the pad branch clears turnHeld on every frame the button is up. A
// held kTurn key then turns again as soon as turn() accepts, which is once the previous turn's
// animation has ended.
void Board::humanStep() {
  const bool gamepad = input.has(BoardInput::kGamepad);
  if (gamepad) {
    if (input.has(BoardInput::kPadButton)) {
      if (!turnHeld) turn();
      turnHeld = true;
    } else {
      turnHeld = false;
    }
  }
  if (input.has(BoardInput::kTurn)) {
    if (!turnHeld) turn();
    turnHeld = true;
  } else if (!gamepad) {
    turnHeld = false;
  }
  // Each slide starts only while none is running. If both directions are pressed, the left slide
  // starts and the right test then sees slideLeft set and does nothing. A blocked left slide
  // leaves slideLeft at 0, so the right slide may still start.
  if (input.has(BoardInput::kPadLeft) && pair.slideLeft == 0.0f) slide(-kSlideStep);
  if (input.has(BoardInput::kLeft) && pair.slideLeft == 0.0f) slide(-kSlideStep);
  if (input.has(BoardInput::kPadRight) && pair.slideLeft == 0.0f) slide(kSlideStep);
  if (input.has(BoardInput::kRight) && pair.slideLeft == 0.0f) slide(kSlideStep);
  const bool drop = input.has(BoardInput::kDrop) || input.has(BoardInput::kPadDown);
  // fall() multiplies fallSpeed by this boost and caps the result at kMaxFall.
  pair.fallBoost = drop ? kDropBoost : 1;
}

void Board::cpuStep() {
  // The computer is told whether a slide and a turn could start now. A Left or Right is reported
  // done or blocked only when a slide was free to try; while a slide runs, the command is dropped
  // unreported.
  const CpuCommand command = cpu.nextCommand(pair.slideLeft == 0.0f, pair.turnStep == 0);
  switch (command) {
    case Idle:
      pair.fallBoost = 1;
      break;
    case Drop:
    case HoldDrop:
      pair.fallBoost = kDropBoost;
      break;
    case Left:
    case Right:
      if (pair.slideLeft == 0.0f) {
        if (slide(command == Left ? -kSlideStep : kSlideStep))
          cpu.onMoveDone();
        else
          cpu.onMoveBlocked();
      }
      break;
    case Turn:
      if (turn())
        cpu.onMoveDone();
      else
        cpu.onMoveBlocked();
      break;
    default:
      break;
  }
}

// Tests a cell-sized box at pixel (x, y) against every occupied grid cell. The strict comparisons
// mean boxes that only share an edge do not overlap. Example: x = 40 against column 2 (80..120)
// gives c = 80, which is not above e = 80, so there is no overlap, while x = 41 overlaps.
bool Board::overlapsSettled(int32_t x, int32_t y) const {
  const int32_t a = x, b = y, c = x + kCellWidth, d = y + kCellHeight;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      if (!grid[cellIndex(column, row)].occupied()) continue;
      const int32_t e = column * kCellWidth, f = row * kCellHeight;
      const int32_t g = e + kCellWidth, h = f + kCellHeight;
      if (g > a && h > b && e < c && f < d) return true;
    }
  }
  return false;
}

// Derives half 1's position from the pivot and the orientation, so it must follow every change to
// x0, y0 or orientation. An orientation outside 1..4 leaves x1 and y1 as they were.
void Board::placeSecondHalf() {
  switch (pair.orientation) {
    case 1: pair.x1 = pair.x0; pair.y1 = pair.y0 - kCellHeight; break;
    case 2: pair.x1 = pair.x0 - kCellWidth; pair.y1 = pair.y0; break;
    case 3: pair.x1 = pair.x0; pair.y1 = pair.y0 + kCellHeight; break;
    case 4: pair.x1 = pair.x0 + kCellWidth; pair.y1 = pair.y0; break;
    default: break;
  }
}

// The reverse of placeSecondHalf, used when half 1 has been moved and the pivot must follow it.
void Board::placePivotFromSecond() {
  switch (pair.orientation) {
    case 1: pair.y0 = pair.y1 + kCellHeight; break;
    case 2: pair.x0 = pair.x1 + kCellWidth; break;
    case 3: pair.y0 = pair.y1 - kCellHeight; break;
    case 4: pair.x0 = pair.x1 - kCellWidth; break;
    default: break;
  }
}

// Only starts a slide; fall() does the moving. Both halves must be off the wall on that side, and
// both boxes one column over must be free of settled drops. The distance is always 40: dx only
// sets the per-frame step and the direction. A zero dx starts nothing and returns false.
bool Board::slide(float dx) {
  // A slide already under way counts as success.
  if (pair.slideLeft != 0.0f) return true;
  pair.slideVelocity = dx;
  if (dx < 0.0f) {
    if (pair.x0 > 0.0f && pair.x1 > 0.0f && !overlapsSettled(trunc(pair.x0 - 40.0f), trunc(pair.y0)) &&
        !overlapsSettled(trunc(pair.x1 - 40.0f), trunc(pair.y1))) {
      pair.slideLeft = kSlideDistance;
      pair.slideTargetX = pair.x0 - 40.0f;
      return true;
    }
    return false;
  }
  if (dx > 0.0f) {
    if (pair.x0 < kRightmostX && pair.x1 < kRightmostX &&
        !overlapsSettled(trunc(pair.x0 + 40.0f), trunc(pair.y0)) &&
        !overlapsSettled(trunc(pair.x1 + 40.0f), trunc(pair.y1))) {
      pair.slideLeft = kSlideDistance;
      pair.slideTargetX = pair.x0 + 40.0f;
      return true;
    }
  }
  return false;
}

// Steps the orientation 1 → 2 → 3 → 4 → 1 and keeps it only if half 1 stays within the columns and
// above the floor and neither half overlaps settled drops. Otherwise the old orientation and half
// 1's position are restored. Example: with the pivot at x0 = 0, turning from 1 (above) to 2 (left)
// puts x1 at −40, so the turn is refused.
bool Board::turn() {
  if (pair.turnStep != 0) return false;
  // The corner the second half sweeps through must be free as well.
  if (pair.orientation == 2 && overlapsSettled(trunc(pair.x1), trunc(pair.y1 + 38.0f))) return false;
  if (pair.orientation == 3 && overlapsSettled(trunc(pair.x1 + 40.0f), trunc(pair.y1))) return false;
  const int16_t previous = pair.orientation;
  pair.orientation = static_cast<int16_t>(pair.orientation + 1);
  if (pair.orientation == 5) pair.orientation = 1;
  placeSecondHalf();
  const bool refused = pair.x1 < 0.0f || pair.x1 > kRightmostX || pair.y1 > kFloorY ||
                       overlapsSettled(trunc(pair.x0), trunc(pair.y0)) ||
                       overlapsSettled(trunc(pair.x1), trunc(pair.y1));
  if (!refused) {
    // Starts the drawn rotation that fall() advances; further turns are refused until it ends.
    pair.turnStep = 1;
    playSound(kSoundRotate);
    placeSecondHalf();
    return true;
  }
  pair.orientation = previous;
  pair.turnStep = 0;
  placeSecondHalf();
  return false;
}

void Board::fall() {
  if (pair.turnStep > 0) {
    // The drawn angle moves one unit per substep, up to 16 per frame, and stops on a quarter turn:
    // a multiple of 157, which is a quarter of kFullTurn. From 471 a turn needs 157 substeps, so
    // nine full frames and 13 substeps of the tenth. From 0 the first substep gives −1, which
    // wraps to 628.
    for (int i = 0; i < kTurnSubsteps; ++i) {
      pair.turnAngle -= pair.turnStep;
      const int32_t a = pair.turnAngle;
      if (a == 471 || a == 314 || a == 157 || a == 0) {
        pair.turnStep = 0;
        break;
      }
      if (pair.turnAngle < 0) pair.turnAngle = kFullTurn;
    }
  }
  // With kSlideStep 4, a 40-pixel slide lasts ten frames. x0 gains 4 on each of the first nine. On
  // the tenth, slideLeft reaches 0 and x0 jumps the last 4 to slideTargetX.
  if (pair.slideLeft > 0.0f) {
    pair.slideLeft -= std::fabs(pair.slideVelocity);
    if (pair.slideLeft > 0.0f) {
      pair.x0 += pair.slideVelocity;
    } else {
      pair.slideVelocity = 0.0f;
      pair.slideLeft = 0.0f;
      pair.x0 = pair.slideTargetX;
    }
    placeSecondHalf();
    if (lockTimer < kLockDelay) stopLandedPairAtWall();
  }
  // Example: a fallSpeed of 1.0 with the drop boost of 12 gives 12, which is capped to 8 pixels.
  pair.y0 += std::min(static_cast<float>(pair.fallBoost) * pair.fallSpeed, kMaxFall);
  placeSecondHalf();

  // While the pair can fall, the lock delay is kept full, so a pair that lands and is then pushed
  // off a ledge starts a fresh delay.
  if (canFall()) {
    // A pair pushed off a ledge falls again only once its slide has ended.
    if (trunc(pair.x0) % kCellWidth == 0) pair.fallSpeed = baseFallSpeed;
    lockTimer = kLockDelay;
  } else {
    // The first blocked frame snaps the pair onto the grid; later blocked frames only count down.
    if (lockTimer == kLockDelay) snapPair();
    pair.fallSpeed = 0.0f;
    lockTimer -= 1;
  }

  // Each held lock control takes 20 more per frame. Example: a pair landing with the drop key held
  // goes 120 → 99 → 78 → 57 → 36 → 15 → −6 and locks on the sixth frame, against 120 frames
  // without the key. Drop together with the pad's lock-down locks on the third frame.
  if (lockTimer < kLockDelay) {
    if (controlMode == 0) {
      if (cpu.lastCommand == HoldDrop) lockTimer -= kDropHastensLock;
    } else if (controlMode == 1) {
      if (input.has(BoardInput::kDrop)) lockTimer -= kDropHastensLock;
      if (input.has(BoardInput::kPadLockDown)) lockTimer -= kDropHastensLock;
    }
  }

  // Writes both halves into the grid at their truncated positions. Clearing halves[0].kind makes
  // active() false, which stops control() and lets update() deal the next pair.
  if (lockTimer <= 0) {
    placeSecondHalf();
    lockTimer = kLockDelay;
    lockHalf(pair.halves[0], trunc(pair.x0), trunc(pair.y0));
    lockHalf(pair.halves[1], trunc(pair.x1), trunc(pair.y1));
    pair.halves[0].kind = 0;
  }
  placeSecondHalf();
}

// A pair that lands mid-slide snaps to a column and slides on for the
// slide's remaining frames. Carried past a wall it would lock one half
// outside the columns, or both halves into one cell: the slide ends at the
// wall instead.
void Board::stopLandedPairAtWall() {
  const float lowest = std::min(pair.x0, pair.x1);
  const float highest = std::max(pair.x0, pair.x1);
  float shift = 0.0f;
  // Example: half 1 at x1 = −4 gives a shift of +4, which moves both halves back inside.
  if (lowest < 0.0f) shift = -lowest;
  else if (highest > kRightmostX) shift = kRightmostX - highest;
  if (shift == 0.0f) return;
  pair.x0 += shift;
  // The slide ends here, so its target moves with the pair and fall() will not pull the pair back.
  pair.slideTargetX = pair.x0;
  pair.slideLeft = 0.0f;
  pair.slideVelocity = 0.0f;
  placeSecondHalf();
}

// A half is blocked if it overlaps a settled drop, or if the cell one row below its truncated
// position is occupied or past the bottom. Example: y = 380 gives row 10, and the cell below has
// index 66 or more, so it counts as blocked.
bool Board::pairBlocked() const {
  const float xs[2] = {pair.x0, pair.x1};
  const float ys[2] = {pair.y0, pair.y1};
  for (int h = 0; h < 2; ++h) {
    const int32_t x = trunc(xs[h]), y = trunc(ys[h]);
    if (overlapsSettled(x, y)) return true;
    const int32_t below = (y / kCellHeight + 1) * kColumns + x / kCellWidth;
    if (below < 0 || below >= kCells || grid[below].occupied()) return true;
  }
  return false;
}

// Not a pure test: on reaching the floor it also clamps the lower half to kFloorY. In orientation
// 3, half 1 is the lower one, so y1 is clamped and the pivot is rebuilt above it.
bool Board::canFall() {
  placeSecondHalf();
  if (pairBlocked()) return false;
  if (pair.y0 >= kFloorY) {
    pair.y0 = kFloorY;
    placeSecondHalf();
    return false;
  }
  if (pair.y1 >= kFloorY) {
    pair.y1 = kFloorY;
    placePivotFromSecond();
    return false;
  }
  return true;
}

void Board::snapPair() {
  // Truncating division rounds down to a cell corner: x0 = 118.5 gives 80, and y0 = 370.7 gives
  // 342.
  pair.x0 = static_cast<float>(trunc(pair.x0) / kCellWidth * kCellWidth);
  pair.y0 = static_cast<float>(trunc(pair.y0) / kCellHeight * kCellHeight);
  placeSecondHalf();
}

void Board::lockHalf(Cell& half, int32_t x, int32_t y) {
  const int32_t column = x / kCellWidth;
  const int32_t row = y / kCellHeight;
  // In the water game, the loss also depends on the water surface at this pixel x, clamped into
  // the water columns.
  if (ruleSet == RuleSet::water) {
    const float surface = waterSurface[static_cast<size_t>(std::clamp(x, 0, kWaterColumns - 1))];
    const float height = static_cast<float>(row * kCellHeight + half.fallOffset) - (300.0f - surface);
    if (trunc(height) - 114 < 0) setLost();
  }
  // A half above the top of the grid loses the game. Half 1 of a pair locked in its spawn
  // orientation at the top sits at y1 = −38.
  if (y < 0) {
    setLost();
    return;
  }
  const int32_t index = row * kColumns + column;
  // Positions outside the grid are dropped without being written.
  if (index < 0 || index >= kCells || column < 0 || column >= kColumns) return;
  Cell& cell = grid[index];
  cell.kind = half.kind;
  cell.colour = half.colour;
  cell.frame = half.firstFrame;
  cell.firstFrame = half.firstFrame;
  cell.lastFrame = half.lastFrame;
  cell.frameTick = 0;
  cell.frameTicks = 8;
  cell.animating = true;
  cell.wobbling = false;
  cell.wobbleAngle = 0.0f;
  cell.fallOffset = 0;
  cell.marked = false;
  cell.visited = false;
  cell.linkFrame = 0;
  // The cells beside the new drop and diagonal to it in the rows above and below react, as does
  // the cell directly below. The cell directly above does not.
  nudge(column + 1, row);
  nudge(column - 1, row);
  nudge(column + 1, row + 1);
  nudge(column - 1, row + 1);
  nudge(column + 1, row - 1);
  nudge(column - 1, row - 1);
  nudge(column, row + 1);
}

void Board::nudge(int32_t column, int32_t row) {
  // Nudged positions outside the grid are ignored. Of the rest, half restart their animation, and
  // among the others black drops start to wobble.
  if (!insideGrid(column, row)) return;
  Cell& cell = grid[cellIndex(column, row)];
  if (KRandom::Next() % 2 == 0) {
    cell.frame = cell.firstFrame;
    cell.animating = true;
  } else if (cell.kind == kBlackKind) {
    cell.wobbling = true;
  }
}

void Board::spawn(Board& other) {
  // Nothing is dealt once either Board has lost. Entry pieceIndex is read before the increment.
  // The queue is shared, so Boards with equal counters get the same pair. The pair starts at x 120
  // with half 1 above the pivot at y −38, so a pair that locks there loses.
  if (hasLost() || other.hasLost()) return;
  pair.slideTargetX = pair.x0 = kSpawnX;
  pair.slideLeft = 0.0f;
  pair.y0 = 0.0f;
  pair.slideVelocity = 0.0f;
  pair.fallSpeed = baseFallSpeed;
  pair.orientation = 1;
  placeSecondHalf();
  pair.fallBoost = 1;
  pair.halves[0].fallOffset = pair.halves[1].fallOffset = 0;
  pair.turnStep = 0;
  pair.turnAngle = kSpawnTurnAngle;
  const uint32_t n = static_cast<uint32_t>(pieceIndex);
  for (int32_t h = 0; h < 2; ++h) {
    Cell& half = pair.halves[static_cast<size_t>(h)];
    half.kind = queue_.kind(ruleSet, h, n);
    half.colour = queue_.colour(ruleSet, h, n);
    half.frame = queue_.frame(ruleSet, h, n);
    half.firstFrame = queue_.firstFrame(ruleSet, h, n);
    half.lastFrame = queue_.lastFrame(ruleSet, h, n);
  }
  lockTimer = kLockDelay;
  pieceIndex += 1;
  // Chains count from zero again for each new pair.
  chain = 0;
}

// Each dealt pair adds 0.01 pixels per frame to the base speed, so 100 pairs add a whole pixel, up
// to a limit of 5.
void Board::speedUp() {
  baseFallSpeed += kSpeedUp;
  if (baseFallSpeed > kMaxFallSpeed) baseFallSpeed = kMaxFallSpeed;
}
