/*
 * Draws a Board's drops from a grid atlas of 42 x 39 frames, plus its labels from the panel
 * picture. drawGrid draws the preview, cells, strikes, falling pair and fragments in that order,
 * so later layers cover earlier ones. Every drop's source corner comes from frameSourceX and
 * frameSourceY. The water rules change where cells and the pair are drawn, using the Board's water
 * surface and level. Nothing here writes to the Board.
 */
#include "screens/BoardDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "board/Board.h"
#include "engine/KGraphic.h"
#include "screens/ArtBlit.h"

namespace {

constexpr int32_t kFrameWidth = 42;
constexpr int32_t kFrameHeight = 39;
constexpr int32_t kGridTop = 23;
constexpr float kWaterTop = 414.0f;
constexpr int32_t kLinkedKind = 4;
constexpr int32_t kStrikeUnderLayerFrom = 157;
constexpr int32_t kLastUnderLayer = 164;
constexpr int32_t kLabelY = 150;

// Where each countdown label stands over a well.
constexpr int32_t kCountdownOffsets[4] = {40, 80, 80, 80};  // 0: start, then 1, 2, 3

// Colour 3's linked drops with three links, shapes 12..15.
constexpr int32_t kSpareLinkFrames[4] = {99, 101, 102, 103};

int32_t atlasColumns(const KGraphic& atlas) { return static_cast<int32_t>(atlas.GetWidth()) / kFrameWidth; }

// A 40 x 38 drop whose corner is a little off the top-left still shows partly, so it passes; any
// corner at or past 640 or 480 is skipped.
bool onScreen(float x, float y) { return x > -40.0f && y > -38.0f && x < 640.0f && y < 480.0f; }

// A drop's 40 x 38 picture, one pixel in from its frame's corner.
void blitDrop(KGraphic& atlas, int32_t frame, float x, float y, bool mirrored = false) {
  // The source starts one pixel in, so frame 0 reads 1..41 by 1..39 of the atlas.
  const float ax = static_cast<float>(frameSourceX(atlas, frame));
  const float ay = static_cast<float>(frameSourceY(atlas, frame));
  atlas.BlitAlpha(ax + 1, ay + 1, ax + 41, ay + 39, static_cast<int16_t>(x), static_cast<int16_t>(y), mirrored,
                  false);
}

// Kind 1 and kind 2 pivots get a mark per colour: kind 1 colour 2 shows frame 170, kind 2 colour 2
// shows frame 175. Kinds 3 and 4 have one mark each, and any other kind shows 97.
int32_t markFrame(const Cell& pivot) {
  switch (pivot.kind) {
    case 1: return pivot.colour + 168;
    case 2: return pivot.colour + 173;
    case 3: return 156;
    case 4: return 98;
    default: return 97;
  }
}

void drawCells(const Board& board, KGraphic& atlas, int32_t boardX) {
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const Cell& cell = board.grid[static_cast<size_t>(cellIndex(column, row))];
      if (!cell.occupied()) continue;
      // A falling cell's fallOffset moves it down from its row. Rows whose top is above 0 or below
      // 478 are not drawn.
      const int32_t flatY = kGridTop + row * kCellHeight + cell.fallOffset;
      if (flatY < 0 || flatY > 478) continue;
      const float x = static_cast<float>(boardX + column * kCellWidth - 1);
      float y = static_cast<float>(flatY);
      // Under the water rules, the grid follows the surface height of the column's first pixel.
      // The height is measured from 414 and replaces the fixed kGridTop.
      if (board.ruleSet == RuleSet::water)
        y = static_cast<float>(row * kCellHeight + cell.fallOffset) +
            board.waterSurface[static_cast<size_t>(column * kCellWidth)] - kWaterTop;
      if (!onScreen(x, y)) continue;
      const int32_t frame = drawnFrame(cell);
      const float ax = static_cast<float>(frameSourceX(atlas, frame));
      const float ay = static_cast<float>(frameSourceY(atlas, frame));
      const auto dx = static_cast<int16_t>(x), dy = static_cast<int16_t>(y);
      // A wobbling cell is drawn rotated by sin(wobbleAngle) * 20, so it swings between -20 and
      // 20. It uses a source rectangle one pixel smaller than the flat blit.
      if (cell.wobbleAngle == 0.0f)
        atlas.BlitAlpha(ax + 2, ay + 1, ax + 42, ay + 39, dx, dy, false, false);
      else
        atlas.BlitEx(ax + 2, ay + 2, ax + 41, ay + 38, dx, dy, std::sin(cell.wobbleAngle) * 20.0f, 1.0f, 1.0f,
                     false, false);
    }
  }
}

void drawStrikes(const Board& board, KGraphic& atlas, int32_t boardX) {
  for (const CellStrike& s : board.strikes) {
    if (!s.active) continue;
    const float x = static_cast<float>(boardX) + s.x;
    const float y = s.y + static_cast<float>(kGridTop);
    // Strike frames from 157 up first draw an under layer five frames on, capped at 164. Frame 157
    // lays 162 beneath, and 160 lays 164 (not 165). The strike itself goes on top, mirrored if
    // asked.
    if (s.frame >= kStrikeUnderLayerFrom) blitDrop(atlas, std::min(s.frame + 5, kLastUnderLayer), x, y);
    blitDrop(atlas, s.frame, x, y, s.mirrored);
  }
}

void drawPair(const Board& board, KGraphic& atlas, int32_t boardX) {
  const FallingPair& pair = board.pair;
  if (!pair.active()) return;
  int32_t offset = 0;
  // The water rules lift the pair by the water level. Level 100 gives 300 - 300 + 38 = 38, and
  // level 0 gives 338.
  if (board.ruleSet == RuleSet::water) offset = static_cast<int32_t>(300.0f - board.waterLevel * 300.0f / 100.0f) + 38;
  const float px = static_cast<float>(boardX) + pair.x0 - 1.0f;
  const float py = pair.y0 - static_cast<float>(offset) + static_cast<float>(kGridTop);
  const Cell& pivot = pair.halves[0];
  if (onScreen(px, py)) {
    // The pivot half is drawn first, then its mark over it, faded by the Board's markAlpha.
    blitDrop(atlas, pivot.frame, px, py);
    const int32_t mark = markFrame(pivot);
    const float ax = static_cast<float>(frameSourceX(atlas, mark));
    const float ay = static_cast<float>(frameSourceY(atlas, mark));
    atlas.BlitEx(ax + 1, ay + 1, ax + 41, ay + 39, static_cast<int16_t>(px), static_cast<int16_t>(py), 0.0f, 1.0f,
                 board.markAlpha, false, false);
  }
  // turnAngle is in hundredths of a radian. At 0 the second half sits 40 px right of the pivot; at
  // 157 it sits about 38 px below. Each half is screen-tested on its own.
  const float a = static_cast<float>(pair.turnAngle) / 100.0f;
  const float sx = px + 40.0f * std::cos(a);
  const float sy = py + 38.0f * std::sin(a);
  if (onScreen(sx, sy)) blitDrop(atlas, pair.halves[1].frame, sx, sy);
}

void drawFragments(const Board& board, KGraphic& atlas, int32_t boardX) {
  for (const Burst& b : board.bursts) {
    if (!b.active) continue;
    const float ax = static_cast<float>(frameSourceX(atlas, b.frame));
    const float ay = static_cast<float>(frameSourceY(atlas, b.frame));
    for (int f = 0; f < Burst::kFragments; ++f) {
      const float x = static_cast<float>(boardX) + b.x[f];
      const float y = b.y[f] + static_cast<float>(kGridTop);
      if (!onScreen(x, y)) continue;
      // Every fragment of a burst uses the burst's frame at half scale, faded by the burst's
      // alpha.
      atlas.BlitEx(ax + 1, ay + 1, ax + 41, ay + 39, static_cast<int16_t>(x), static_cast<int16_t>(y), 0.0f, 0.5f,
                   b.alpha, false, false);
    }
  }
}


}  // namespace

int32_t frameSourceX(const KGraphic& atlas, int32_t frame) {
  const int32_t columns = atlasColumns(atlas);
  // With an atlas 840 wide there are 20 columns, so frame 45 starts at x = 5 * 42 = 210 and y = 2
  // * 39 = 78. A picture narrower than 42 gives 0 columns, and the division is skipped.
  return columns > 0 ? (frame % columns) * kFrameWidth : 0;
}

int32_t frameSourceY(const KGraphic& atlas, int32_t frame) {
  const int32_t columns = atlasColumns(atlas);
  return columns > 0 ? (frame / columns) * kFrameHeight : 0;
}

int32_t drawnFrame(const Cell& cell) {
  // A linked colour 3 drop with link shape 13 shows frame 101 instead of its frame plus 13.
  if (cell.kind == kLinkedKind && cell.colour == 3 && cell.linkFrame >= 12 && cell.linkFrame <= 15)
    return kSpareLinkFrames[cell.linkFrame - 12];
  return cell.frame + cell.linkFrame;
}

void drawGrid(const Board& board, KGraphic& atlas, int32_t boardX, const std::array<int32_t, 2>& preview) {
  // The left board (x below 320) has its preview at 270 and the right board at 330. Half 0 goes at
  // y 101, below half 1 at 63.
  const float previewX = boardX < 320 ? 270.0f : 330.0f;
  blitDrop(atlas, preview[0], previewX, 101.0f);
  blitDrop(atlas, preview[1], previewX, 63.0f);
  drawCells(board, atlas, boardX);
  drawStrikes(board, atlas, boardX);
  drawPair(board, atlas, boardX);
  drawFragments(board, atlas, boardX);
}

void drawWater(const Board& board, KGraphic& panel, int32_t boardX) {
  if (board.ruleSet != RuleSet::water) return;
  KGraphic::SetColor(1.0f, 1.0f, 1.0f, 0.5f);
  for (int i = 2; i <= 238; i += 2) {
    // There are 119 strips, two pixels wide, read from panel x 641 onward: i = 2 reads 641..643,
    // and i = 238 reads 877..879. Each strip is stretched from that pixel's surface height down to
    // y 440, at half alpha. The colour is reset to opaque afterwards so later blits are not faded.
    const float strip = static_cast<float>(641 + i - 2);
    panel.StretchAlpha(strip, 422.0f, strip + 2.0f, 581.0f, static_cast<float>(boardX + i),
                       board.waterSurface[static_cast<size_t>(i)], static_cast<float>(boardX + i + 2), 440.0f);
  }
  KGraphic::SetColor(1.0f, 1.0f, 1.0f, 1.0f);
}

void drawChainFlash(const Board& board, KGraphic& panel, int32_t boardX, bool shown) {
  if (shown) blitFaded(panel, gfx::panel::kChain2, boardX + 40, kLabelY, board.chainFlashAlpha);
}

void drawBigChainFlash(const Board& board, KGraphic& panel, int32_t boardX, bool shown) {
  if (shown) blitFaded(panel, gfx::panel::kChain3, boardX + 10, kLabelY, board.bigChainFlashAlpha);
}

void drawResult(const Board& board, const Board& other, KGraphic& panel, int32_t boardX) {
  // Nothing is drawn until one Board has lost. A Board shows the lost label for its own loss and
  // the won label otherwise, so when both lose, both show lost.
  if (!board.hasLost() && !other.hasLost()) return;
  if (board.hasLost())
    blitAlpha(panel, gfx::panel::kRoundLost, boardX + 65, kLabelY);
  else
    blitAlpha(panel, gfx::panel::kRoundWon, boardX + 70, kLabelY);
}

void drawPauseLabel(KGraphic& panel, int32_t x) { blitAlpha(panel, gfx::panel::kPause, x + 40, kLabelY); }

float countdownAlpha(int32_t frame) {
  // Frame 0 gives 1 - 26/26 * 0.8 = 0.2, frame 13 gives 0.6, frame 26 gives 1, and frame 51 gives
  // about 0.23.
  return 1.0f - static_cast<float>(std::abs(frame - 26)) / 26.0f * 0.8f;
}

void drawCountdown(KGraphic& panel, int32_t number, int32_t boardX, int32_t frame) {
  // Only 0..3 index the four offsets and labels. The start label (0) sits 40 px in, and the
  // numbers sit 80 px in.
  if (number < 0 || number > 3) return;
  blitFaded(panel, gfx::panel::kCountdown[number], boardX + kCountdownOffsets[number], kLabelY,
            countdownAlpha(frame));
}
