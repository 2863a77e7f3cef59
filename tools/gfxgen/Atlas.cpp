// The drop atlas: 42 x 39 frames in reading order, each drop drawn in the
// 40 x 38 cell that starts one pixel right and down of the frame corner (the
// grid reads one pixel further right, so the frame's first two columns stay
// empty), plus the match pointer.
#include <cmath>

#include "tools/gfxgen/Drops.h"
#include "tools/gfxgen/Pictures.h"
#include "tools/gfxgen/Rects.h"

namespace gfx {

namespace {

void drawFrame(cairo_t* cr, int f) {
  using namespace atlas;
  for (int c = 0; c < 5; ++c) {
    if (f >= kKind1First[c] && f < kKind1First[c] + 4) return drawOrb(cr, c, f - kKind1First[c]);
    if (f == kKind2Frame[c]) return drawGem(cr, c);
    if (f >= kKind3First[c] && f < kKind3First[c] + 6) return drawJelly(cr, c, f - kKind3First[c]);
    if (f >= kKind5First[c] && f < kKind5First[c] + 4) return drawBubble(cr, c, f - kKind5First[c]);
    for (int l = 0; l < 16; ++l)
      if (f == kind4Frame(c, l)) return drawBlock(cr, c, l);
    if (f == kMarkKind1 + c) return drawMark(cr, 1);
    if (f == kMarkKind2 + c) return drawMark(cr, 2);
  }
  if (f == kBlackStill) return drawBlackDrop(cr, 0);
  if (f == kMarkKind5) return drawMark(cr, 5);
  if (f == kMarkKind4) return drawMark(cr, 4);
  if (f == kMarkKind3) return drawMark(cr, 3);
  if (f == kStruck) return drawStruckDrop(cr);
  if (f >= kThunderFirst && f <= kThunderLast) return drawThunder(cr, f - kThunderFirst);
  if (f >= kScissorsFirst && f <= kScissorsLast) return drawScissors(cr, f - kScissorsFirst);
  if (f >= kUnderFirst && f <= kUnderLast) return drawCutDrop(cr, f - kUnderFirst);
}

}  // namespace

Image makeAtlas() {
  Image image(kAtlasSize.width, kAtlasSize.height);
  auto used = atlas::usedFrames();
  for (int f = 0; f <= atlas::kLastFrame; ++f) {
    if (!used[f]) continue;
    Ctx cr(image);
    cairo_translate(cr, atlas::frameX(f) + 2, atlas::frameY(f) + 1);
    cairo_rectangle(cr, 0, 0, kCellW, kCellH);
    cairo_clip(cr);
    drawFrame(cr, f);
  }
  Ctx cr(image);
  const Rect& p = atlas::kMatchCursor;
  cairo_rectangle(cr, p.x1, p.y1, p.width(), p.height());
  cairo_clip(cr);
  drawPointer(cr, p.x1 + 2, p.y1 + 2, 1.05, hex(0xffd54a));
  return image;
}

}  // namespace gfx
