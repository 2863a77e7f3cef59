// Drop animations, fragments of cleared drops, and the state the drawing
// of a Board changes (next-pair entry, frame repair, water loss, fades).
#include <cmath>

#include "board/Board.h"
#include "engine/KRandom.h"

namespace {

// Only drops of this kind get a linkFrame from their neighbours; every other drop gets 0.
constexpr uint8_t kLinkedKind = 4;
// linkFrame of a kind-4 drop by its links, indexed up*8 + right*4 + down*2 + left.
constexpr int32_t kLinkFrames[16] = {0, 2, 4, 8, 1, 5, 11, 12, 3, 9, 6, 13, 10, 14, 15, 7};
// Each frame, each occupied drop has a 1 in 1200 chance of starting its idle animation and a 1 in
// 800 chance of swaying; the hit values are just the matching draws.
constexpr int kIdleAnimationOdds = 1200, kIdleAnimationHit = 50;
constexpr int kSwayOdds = 800, kSwayHit = 10;
constexpr float kSwayStep = 0.1f;
constexpr float kFullCircle = 6.28f;
constexpr int32_t kLastAtlasFrame = 227;
constexpr float kBurstFade = 0.01f;
constexpr float kFragmentGravity = 0.15f;
constexpr float kMarkAlphaTop = 0.2f;

}  // namespace

// The first pass builds each kind-4 drop's link index from its four neighbours, counting only a
// neighbour of the same kind and colour that is not marked. Example: linked above and to the right
// gives 8+4 = 12, and kLinkFrames[12] is 10. The second pass advances sway and idle animation.
void Board::animateCells() {
  auto linked = [this](const Cell& self, int column, int row) {
    if (!insideGrid(column, row)) return 0;
    const Cell& n = grid[cellIndex(column, row)];
    return n.occupied() && n.kind == self.kind && n.colour == self.colour && !n.marked ? 1 : 0;
  };
  for (int column = 0; column < kColumns; ++column) {
    for (int row = 0; row < kRows; ++row) {
      Cell& cell = grid[cellIndex(column, row)];
      if (cell.kind != kLinkedKind) {
        cell.linkFrame = 0;
        continue;
      }
      const int links = linked(cell, column, row - 1) * 8 + linked(cell, column + 1, row) * 4 +
                        linked(cell, column, row + 1) * 2 + linked(cell, column - 1, row);
      cell.linkFrame = kLinkFrames[links];
    }
  }
  for (Cell& cell : grid) {
    if (!cell.occupied()) continue;
    // Both numbers are drawn for every drop, whatever they decide.
    const bool startAnimation = randomMod(kIdleAnimationOdds) == kIdleAnimationHit;
    const bool startSway = randomMod(kSwayOdds) == kSwayHit;
    if (startAnimation && !cell.animating) cell.animating = true;
    // Only black drops sway. The angle grows 0.1 per frame and the sway ends once it reaches 6.28,
    // after about 63 frames.
    if (startSway && cell.kind == kBlackKind && !cell.wobbling) {
      cell.wobbling = true;
      cell.wobbleAngle = 0.0f;
    }
    if (cell.wobbling) {
      cell.wobbleAngle += kSwayStep;
      if (cell.wobbleAngle >= kFullCircle) {
        cell.wobbleAngle = 0.0f;
        cell.wobbling = false;
      }
    }
    // The frame advances when frameTick exceeds frameTicks, so every frameTicks+1 frames (9 with
    // reset's 8). Past lastFrame the drop returns to firstFrame and stops.
    if (cell.animating) {
      cell.frameTick += 1;
      if (cell.frameTick > cell.frameTicks) {
        cell.frameTick = 0;
        cell.frame += 1;
      }
      if (cell.frame > cell.lastFrame) {
        cell.animating = false;
        cell.frame = cell.firstFrame;
      }
    }
  }
}

// Takes the first inactive burst; when all are in use, nothing starts. In the water game fragments
// are lifted by 300 minus the surface height at the drop's column, plus 114. Example: surface 250
// gives a lift of 164. A column outside the 240 surface entries counts as surface 0.
void Board::startBurst(int32_t column, int32_t row, int32_t frame) {
  for (Burst& b : bursts) {
    if (b.active) continue;
    b.active = true;
    b.frame = frame;
    b.alpha = 1.0f;
    float lift = 0.0f;
    if (ruleSet == RuleSet::water) {
      const int surfaceColumn = column * kCellWidth;
      const float surface = surfaceColumn >= 0 && surfaceColumn < kWaterColumns
                                ? waterSurface[static_cast<size_t>(surfaceColumn)]
                                : 0.0f;
      lift = static_cast<float>(static_cast<int32_t>(300.0f - surface) + 114);
    }
    for (int f = 0; f < Burst::kFragments; ++f) {
      b.x[f] = static_cast<float>(column * kCellWidth + 10);
      b.y[f] = static_cast<float>(row * kCellHeight + 9) - lift;
      // The generator's raw values serve as angles in radians, so vx stays within -3..3 and vy
      // within -5..-2: fragments always start upward.
      const float r1 = static_cast<float>(KRandom::Next());
      const float r2 = static_cast<float>(KRandom::Next());
      b.vx[f] = 3.0f * std::cos(r1);
      b.vy[f] = -2.0f - 3.0f * std::sin(r2);
    }
    return;
  }
}

// Alpha falls 0.01 per frame, so a burst lasts about 100 frames. Gravity adds 0.15 to each vy.
// Fragments still move on the frame their burst turns inactive.
void Board::stepBursts() {
  for (Burst& b : bursts) {
    if (!b.active) continue;
    b.alpha -= kBurstFade;
    if (b.alpha <= 0.0f) b.active = false;
    for (int f = 0; f < Burst::kFragments; ++f) {
      b.x[f] += b.vx[f];
      b.y[f] += b.vy[f];
      b.vy[f] += kFragmentGravity;
    }
  }
}

// Asks the shared queue for halves 0 and 1 of entry pieceIndex, the next one this Board will be
// dealt, under its rule set.
std::array<int32_t, 2> Board::previewNextPair() {
  const uint32_t n = static_cast<uint32_t>(pieceIndex);
  const int32_t first = queue_.frame(ruleSet, 0, n);
  return {first, queue_.frame(ruleSet, 1, n)};
}

// Any occupied drop whose frame lies outside 0..227 goes back to its firstFrame; empty cells are
// never counted.
int Board::repairCellFrames() {
  int repaired = 0;
  for (Cell& cell : grid) {
    if (!cell.occupied() || (cell.frame >= 0 && cell.frame <= kLastAtlasFrame)) continue;
    cell.frame = cell.firstFrame;
    ++repaired;
  }
  return repaired;
}

// A drop whose flat y (23 + row * kCellHeight + fallOffset) lies outside 0..478 is skipped.
// Otherwise the Board loses when row * kCellHeight + fallOffset + surface <= 414. Example: a drop
// at pixel 284 loses wherever the surface is 130 or less.
void Board::checkWaterLoss() {
  if (ruleSet != RuleSet::water) return;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const Cell& cell = grid[cellIndex(column, row)];
      if (!cell.occupied()) continue;
      const int32_t flatY = 23 + row * kCellHeight + cell.fallOffset;
      if (flatY < 0 || flatY > 478) continue;  // the drawing skips such a drop
      const float y = static_cast<float>(row * kCellHeight + cell.fallOffset) +
                      waterSurface[static_cast<size_t>(column * kCellWidth)] - 414.0f;
      if (y <= 0.0f) setLost();
    }
  }
}

// Runs only while a pair is active. The alpha rises to 0.2 and falls back to 0 in steps of 0.01;
// the first step is the constructor's 0.02.
void Board::stepMarkAlpha() {
  if (!pair.active()) return;
  markAlpha += markAlphaStep;
  if (markAlpha >= kMarkAlphaTop) markAlphaStep = -0.01f;
  if (markAlpha <= 0.0f) markAlphaStep = 0.01f;
}

namespace {

// A step of 0 marks an idle label. Alpha rises until it is clamped at 1, then falls 0.05 per
// frame, taking 20 frames to fade out. At 0 or below, the step is zeroed and the label stops
// drawing.
bool stepLabel(float& alpha, float& step) {
  if (step == 0.0f) return false;
  alpha += step;
  if (alpha >= 1.0f) {
    alpha = 1.0f;
    step = -0.05f;
  }
  if (alpha > 0.0f) return true;
  step = 0.0f;
  return false;
}

}  // namespace

bool Board::stepChainFlash() { return stepLabel(chainFlashAlpha, chainFlashStep); }
bool Board::stepBigChainFlash() { return stepLabel(bigChainFlashAlpha, bigChainFlashStep); }
