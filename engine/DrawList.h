// A frame's drawing kept as a list of operations, and the parts of the
// picture where the next frame's list can give other pixels than the last
// one's. Plain data: the OpenGL side lives in DrawRecorder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Pixels [left, right) x [bottom, top) in OpenGL's orientation (y upwards).
struct PixelRect {
  int32_t left = 0, bottom = 0, right = 0, top = 0;

  bool Empty() const { return left >= right || bottom >= top; }
  int64_t Area() const { return Empty() ? 0 : int64_t{right - left} * (top - bottom); }
  bool Overlaps(const PixelRect& o) const {
    return left < o.right && o.left < right && bottom < o.top && o.bottom < top;
  }
  bool Contains(const PixelRect& o) const {
    return o.left >= left && o.right <= right && o.bottom >= bottom && o.top <= top;
  }
};

enum class DrawKind : int32_t { clear, quad };

// Everything one draw depends on, so two equal operations give equal pixels
// over the same picture. Only 4-byte fields: equality compares the bytes.
struct DrawOp {
  DrawKind kind = DrawKind::quad;
  uint32_t picture = 0;  // which upload of a texture (names are reused)
  uint32_t texture = 0;
  uint32_t target = 0;
  float textureWidth = 0, textureHeight = 0;
  float sx1 = 0, sy1 = 0, sx2 = 0, sy2 = 0;  // source rectangle
  int32_t left = 0, top = 0, right = 0, bottom = 0;  // quad corners, y upwards
  int32_t flipX = 0, flipY = 0;
  int32_t blend = 0;
  uint32_t blendSource = 0, blendDestination = 0;
  int32_t replace = 0;  // texels copied, not multiplied by the colour
  int32_t exact = 0;    // unfiltered sampling of whole texels
  int32_t linear = 0;   // the picture's own filter
  float colour[4] = {1, 1, 1, 1};  // the draw colour, or the clear colour
  // The view: offset, turn and zoom of SetView; identity when a picture
  // load reset the matrix since.
  float viewX = 0, viewY = 0, viewAngle = 0, viewZoom = 1;
  int32_t viewIdentity = 0;
  // BlitEx's own turn about (turnX, turnY); turned 0 draws without one.
  int32_t turned = 0;
  float turnX = 0, turnY = 0, turnAngle = 0, turnZoom = 1;
  // A draw that blends by alpha changes nothing under blank texels: when
  // trimmed, only the part of the quad over inked ones (quad coordinates)
  // counts; it may be empty.
  int32_t trimmed = 0;
  PixelRect inked;
  PixelRect bounds;  // every pixel the draw can change
};

bool SameDraw(const DrawOp& a, const DrawOp& b);

// The screen pixels a draw can change: its quad (or inked part) through the
// view, padded by two pixels when turned or zoomed; clipped to the screen.
PixelRect DrawBounds(const DrawOp& op, int screenWidth, int screenHeight);

// True when the draw sets every pixel of the screen whatever lay below: a
// clear, or an unblended quad over the whole screen.
bool CoversScreen(const DrawOp& op, int screenWidth, int screenHeight);

// Changed pixels on a grid of square tiles, handed out as disjoint
// rectangles so that no pixel is drawn twice.
class DamageMap {
 public:
  static constexpr int kTile = 8;

  void Reset(int width, int height);
  void Add(const PixelRect& r);
  void AddAll() { Add({0, 0, width_, height_}); }
  bool Empty() const { return marked_ == 0; }
  bool All() const { return marked_ == columns_ * rows_; }
  // Rows of marked tiles, runs of equal rows joined, clipped to the screen.
  // Worked out once after the last change: the flip asks more than once.
  const std::vector<PixelRect>& Rects() const;
  // Marked pixels, for the figures.
  int64_t Area() const;

 private:
  int width_ = 0, height_ = 0, columns_ = 0, rows_ = 0, marked_ = 0;
  std::vector<uint8_t> tiles_;
  std::vector<int> rowMarks_;  // marked tiles in each row
  // Rects() as last worked out, and its lists of rectangles still open
  // downwards, kept to spare allocations.
  mutable bool rectsKnown_ = false;
  mutable std::vector<PixelRect> rects_;
  mutable std::vector<size_t> open_, next_;
};

// The boxes that redraw the damage: its rectangles, grown until every draw
// that is not pixel-exact (turned, zoomed, filtered between texels) lies
// wholly inside each box it touches, and joined where they then overlap.
// The software rasterizer rounds such a draw a little differently under a
// scissor, so it is drawn whole, unclipped, inside its box.
std::vector<PixelRect> ScissorBoxes(const DamageMap& damage, const std::vector<DrawOp>& ops);

// The screen pixels an unblended, unturned quad on whole pixels sets
// whatever lay below; empty for any other draw.
PixelRect OpaqueRect(const DrawOp& op, int screenWidth, int screenHeight);

// Which pixels of the screen a run of opaque rectangles has set: kept as
// disjoint rectangles (what a new one adds is what the earlier ones leave of
// it), or pixel by pixel once they break into too many pieces.
class CoverMap {
 public:
  void Reset(int width, int height);
  // True once every pixel of the screen is set.
  bool Add(const PixelRect& r);

 private:
  void mark(const PixelRect& r);

  int width_ = 0, height_ = 0;
  int64_t unset_ = 0;
  std::vector<PixelRect> held_, pieces_, rest_;  // disjoint; the new one's parts left
  bool counting_ = false;                       // pixel by pixel
  uint8_t mark_ = 0;
  std::vector<uint8_t> set_;  // mark_ where set
};

// The ops of a frame that matter for its picture: from its last screen cover
// on, a cover being one draw over the whole screen or the opaque rectangles
// that tile it (a wall of tiles). Grounded when there is one; otherwise the
// frame draws over whatever the picture held.
struct FrameList {
  std::vector<DrawOp> ops;
  bool grounded = false;
  bool known = false;  // false: no list to compare with (first frame, a frame drawn at once)
  CoverMap cover;      // TrimToLastCover's own
};

void TrimToLastCover(FrameList& frame, int screenWidth, int screenHeight);

// Marks where drawing `next` over the picture of `previous` can give other
// pixels than drawing all of `next` would: the bounds of every draw of either
// list without an equal partner in the same order, or all of `next`'s draws
// when it is not grounded, or everything when `previous` is unknown.
void FindDamage(const FrameList& previous, const FrameList& next, DamageMap& damage);
