/*
 * Describes draws as plain DrawOps and works out which screen pixels must be redrawn between two
 * frames. DrawBounds maps a draw's quad through its view and turn transforms to a clipped pixel
 * box. TrimToLastCover drops the draws buried under the last full-screen cover, found either as
 * one draw or as opaque rectangles counted in a CoverMap. FindDamage pairs equal draws across two
 * frames and marks the bounds of unpaired draws in a tiled DamageMap. ScissorBoxes then grows the
 * DamageMap's rectangles until no inexact quad straddles one of their edges.
 */
#include "engine/DrawList.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// SameDraw compares draws byte by byte, so any padding byte or a change in the field layout must
// fail the build.
static_assert(sizeof(DrawOp) % 4 == 0 && sizeof(DrawOp) == 45 * 4, "DrawOp has padding or a new field");

// How far the matching looks ahead for a draw that moved in the list.
constexpr size_t kLookAhead = 48;

// A 2D affine transform, in the order OpenGL multiplies its matrices.
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;  // x' = a x + c y + tx, y' = b x + d y + ty

  // Composes on the right: the offset passes through the current linear part, so each later call
  // acts in the frame the earlier calls already set up.
  void Translate(double x, double y) {
    tx += a * x + c * y;
    ty += b * x + d * y;
  }
  // Right-multiplies by a rotation matrix built from the cosine and sine of the angle, which is
  // the same product glRotate forms about the z axis.
  void Rotate(double degrees) {
    const double r = degrees * M_PI / 180.0, cs = std::cos(r), sn = std::sin(r);
    const Affine o = *this;
    a = o.a * cs + o.c * sn;
    b = o.b * cs + o.d * sn;
    c = -o.a * sn + o.c * cs;
    d = -o.b * sn + o.d * cs;
  }
  void Scale(double s) { a *= s, b *= s, c *= s, d *= s; }
  void Apply(double x, double y, double& ox, double& oy) const {
    ox = a * x + c * y + tx;
    oy = b * x + d * y + ty;
  }
};

// Clamps the rectangle to the screen and returns an empty rectangle when nothing is left, so
// callers only need to test Empty.
PixelRect clipped(PixelRect r, int width, int height) {
  r.left = std::max(r.left, 0);
  r.bottom = std::max(r.bottom, 0);
  r.right = std::min(r.right, width);
  r.top = std::min(r.top, height);
  if (r.Empty()) return {};
  return r;
}

}  // namespace

// Two draws pair only when every byte agrees. Floats that compare equal but differ in their bits,
// such as 0 and -0, therefore count as different draws.
bool SameDraw(const DrawOp& a, const DrawOp& b) { return std::memcmp(&a, &b, sizeof(DrawOp)) == 0; }

PixelRect DrawBounds(const DrawOp& op, int screenWidth, int screenHeight) {
  if (op.kind == DrawKind::clear) return {0, 0, screenWidth, screenHeight};
  Affine m;
  const bool plainView = op.viewIdentity || (op.viewAngle == 0 && op.viewZoom == 1);
  if (plainView && !op.viewIdentity) {
    m.Translate(op.viewX, op.viewY);  // the same sums as below, without the trigonometry
  } else if (!op.viewIdentity) {
    // Rotation and zoom act about the screen centre, and the view offset is applied to a point
    // before them. The centre uses integer halves: a width of 641 gives 320.
    const double hw = screenWidth / 2, hh = screenHeight / 2;
    m.Translate(hw, hh);
    m.Rotate(op.viewAngle);
    m.Scale(op.viewZoom);
    m.Translate(-hw, -hh);
    m.Translate(op.viewX, op.viewY);
  }
  // The turn is the last transform added, so it acts on the quad first, in the draw's own frame,
  // before the view transform.
  if (op.turned) {
    m.Translate(op.turnX, op.turnY);
    m.Rotate(op.turnAngle);
    m.Scale(op.turnZoom);
  }
  if (op.trimmed && op.inked.Empty()) return {};
  const PixelRect quad = op.trimmed ? op.inked : PixelRect{op.left, op.bottom, op.right, op.top};
  const double xs[2] = {double(quad.left), double(quad.right)}, ys[2] = {double(quad.top), double(quad.bottom)};
  // All four corners are mapped and their extremes taken, because a rotation can make any corner
  // the outermost one.
  double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
  for (double x : xs)
    for (double y : ys) {
      double px, py;
      m.Apply(x, y, px, py);
      minX = std::min(minX, px), maxX = std::max(maxX, px);
      minY = std::min(minY, py), maxY = std::max(maxY, py);
    }
  // A whole-pixel quad covers exactly the pixels whose centres it holds;
  // anything else may reach a little further by rounding.
  const bool wholePixels = plainView && !op.turned && minX == std::floor(minX) && minY == std::floor(minY) &&
                           maxX == std::floor(maxX) && maxY == std::floor(maxY);
  // For example, a quad spanning x 10.5 to 20 gets the 2-pixel pad and becomes floor(8.5) = 8 to
  // ceil(22) = 22.
  const double pad = wholePixels ? 0 : 2;
  // Limiting the value to ±1e6 before the int32 cast keeps an enormous transformed coordinate
  // inside the int32 range.
  const auto limit = [](double v) { return static_cast<int32_t>(std::max(-1e6, std::min(1e6, v))); };
  PixelRect r{limit(std::floor(minX - pad)), limit(std::floor(minY - pad)), limit(std::ceil(maxX + pad)),
              limit(std::ceil(maxY + pad))};
  return clipped(r, screenWidth, screenHeight);
}

bool CoversScreen(const DrawOp& op, int screenWidth, int screenHeight) {
  if (op.kind == DrawKind::clear) return true;
  if (op.blend || op.turned) return false;
  if (!op.viewIdentity && (op.viewAngle != 0 || op.viewZoom != 1)) return false;
  const float dx = op.viewIdentity ? 0 : op.viewX, dy = op.viewIdentity ? 0 : op.viewY;
  return std::min(op.left, op.right) + dx <= 0 && std::min(op.top, op.bottom) + dy <= 0 &&
         std::max(op.left, op.right) + dx >= screenWidth && std::max(op.top, op.bottom) + dy >= screenHeight;
}

void DamageMap::Reset(int width, int height) {
  width_ = width;
  height_ = height;
  // Dividing width + kTile − 1 by kTile rounds up, so a partial tile at the right or top edge
  // still gets its own column or row.
  columns_ = (width + kTile - 1) / kTile;
  rows_ = (height + kTile - 1) / kTile;
  tiles_.assign(size_t(columns_) * rows_, 0);
  rowMarks_.assign(size_t(rows_), 0);
  marked_ = 0;
  rectsKnown_ = false;
}

// The top and right edges are exclusive, hence the −1 in the tile ranges. Only tiles that were not
// marked before raise marked_ and the row counts, so adding the same area twice changes nothing.
void DamageMap::Add(const PixelRect& r) {
  const PixelRect c = clipped(r, width_, height_);
  if (c.Empty()) return;
  rectsKnown_ = false;
  for (int row = c.bottom / kTile; row <= (c.top - 1) / kTile; ++row)
    for (int column = c.left / kTile; column <= (c.right - 1) / kTile; ++column) {
      uint8_t& t = tiles_[size_t(row) * columns_ + column];
      marked_ += t == 0;
      rowMarks_[size_t(row)] += t == 0;
      t = 1;
    }
}

// The result is cached until the next Add or Reset. Each row's runs of marked tiles become
// rectangles, clamped to the screen size. A run whose left and right edges match a rectangle still
// open from the row below extends that rectangle instead of starting a new one.
const std::vector<PixelRect>& DamageMap::Rects() const {
  if (rectsKnown_) return rects_;
  rects_.clear();
  open_.clear();
  for (int row = 0; row < rows_; ++row) {
    next_.clear();
    const uint8_t* line = &tiles_[size_t(row) * columns_];
    const uint8_t* const lineEnd = line + columns_;
    // Empty rows (most of them) are passed at once.
    for (const uint8_t* p = rowMarks_[size_t(row)] ? line : lineEnd; p != lineEnd;) {
      p = std::find(p, lineEnd, uint8_t{1});
      if (p == lineEnd) break;
      const uint8_t* end = std::find(p, lineEnd, uint8_t{0});
      const int left = static_cast<int>(p - line) * kTile;
      const int right = std::min(static_cast<int>(end - line) * kTile, width_);
      const int bottom = row * kTile, top = std::min((row + 1) * kTile, height_);
      // Only rectangles started or extended in the previous row are open. For example, a run over
      // tiles 0 to 2 in rows 0 and 1 gives one rectangle two tiles high, while a run over tiles 0
      // to 3 in row 2 starts a new rectangle.
      auto same = std::find_if(open_.begin(), open_.end(),
                               [&](size_t i) { return rects_[i].left == left && rects_[i].right == right; });
      if (same != open_.end()) {
        rects_[*same].top = top;
        next_.push_back(*same);
      } else {
        rects_.push_back({left, bottom, right, top});
        next_.push_back(rects_.size() - 1);
      }
      p = end;
    }
    open_.swap(next_);
  }
  rectsKnown_ = true;
  return rects_;
}

int64_t DamageMap::Area() const {
  int64_t area = 0;
  for (const PixelRect& r : Rects()) area += r.Area();
  return area;
}

namespace {

void join(PixelRect& into, const PixelRect& r) {
  into.left = std::min(into.left, r.left);
  into.bottom = std::min(into.bottom, r.bottom);
  into.right = std::max(into.right, r.right);
  into.top = std::max(into.top, r.top);
}

}  // namespace

// Repeats two passes until neither changes anything. First, each box swallows any inexact quad it
// partly overlaps. Then overlapping boxes are merged. At the end, every inexact quad either lies
// wholly inside a box or touches none of them.
std::vector<PixelRect> ScissorBoxes(const DamageMap& damage, const std::vector<DrawOp>& ops) {
  std::vector<PixelRect> boxes = damage.Rects();  // a copy: the boxes grow
  for (bool changed = true; changed;) {
    changed = false;
    for (PixelRect& box : boxes)
      for (const DrawOp& op : ops)
        if (op.kind == DrawKind::quad && !op.exact && op.bounds.Overlaps(box) && !box.Contains(op.bounds)) {
          join(box, op.bounds);
          changed = true;
        }
    for (size_t i = 0; i < boxes.size(); ++i)
      for (size_t j = i + 1; j < boxes.size();) {
        if (!boxes[i].Overlaps(boxes[j])) {
          ++j;
          continue;
        }
        join(boxes[i], boxes[j]);
        boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(j));
        changed = true;
        // The merged box has grown and may now overlap boxes that the scan already passed, so the
        // scan for j starts again.
        j = i + 1;
      }
  }
  return boxes;
}

// Returns the pixels an opaque quad certainly paints. This applies only to unblended, unturned
// quads under an identity or plain view whose offset is a whole number of pixels within ±1e6;
// every other draw yields an empty rectangle.
PixelRect OpaqueRect(const DrawOp& op, int screenWidth, int screenHeight) {
  if (op.kind != DrawKind::quad || op.blend || op.turned) return {};
  if (!op.viewIdentity && (op.viewAngle != 0 || op.viewZoom != 1)) return {};
  const float dx = op.viewIdentity ? 0 : op.viewX, dy = op.viewIdentity ? 0 : op.viewY;
  if (dx != std::floor(dx) || dy != std::floor(dy) || std::abs(dx) > 1e6f || std::abs(dy) > 1e6f) return {};
  const int32_t x = static_cast<int32_t>(dx), y = static_cast<int32_t>(dy);
  const PixelRect r{std::min(op.left, op.right) + x, std::min(op.top, op.bottom) + y,
                    std::max(op.left, op.right) + x, std::max(op.top, op.bottom) + y};
  return clipped(r, screenWidth, screenHeight);
}

void CoverMap::Reset(int width, int height) {
  width_ = width;
  height_ = height;
  // Starts at the full screen area; each pixel covered for the first time lowers it by one.
  unset_ = int64_t{width} * height;
  held_.clear();
  counting_ = false;
}

namespace {

// Once more rectangles than this are held, Add switches from exact rectangle subtraction to a grid
// of marked pixels.
constexpr size_t kMostPieces = 256;

// The parts of `r` outside `hole`: bands above and below it, and beside it.
void cutAway(const PixelRect& r, const PixelRect& hole, std::vector<PixelRect>& out) {
  // The top and bottom bands span the full width of r, while the side bands cover only the rows
  // shared with the hole, so no two pieces overlap. Example: r of 10 by 10 with a hole at x 2 to
  // 4, y 3 to 5 gives bands of areas 50 and 30 and sides of 4 and 12, which sum to 96.
  if (!r.Overlaps(hole)) {
    out.push_back(r);
    return;
  }
  if (hole.top < r.top) out.push_back({r.left, hole.top, r.right, r.top});
  if (r.bottom < hole.bottom) out.push_back({r.left, r.bottom, r.right, hole.bottom});
  const int32_t bottom = std::max(r.bottom, hole.bottom), top = std::min(r.top, hole.top);
  if (r.left < hole.left) out.push_back({r.left, bottom, hole.left, top});
  if (hole.right < r.right) out.push_back({hole.right, bottom, r.right, top});
}

}  // namespace

bool CoverMap::Add(const PixelRect& r) {
  const PixelRect c = clipped(r, width_, height_);
  if (c.Empty()) return unset_ == 0;
  // While rectangles are being held, the new rectangle is cut against each held one so only the
  // uncovered pieces remain. Held rectangles therefore never overlap, and subtracting the area of
  // those pieces keeps unset_ exact.
  if (!counting_) {
    pieces_.assign(1, c);
    for (const PixelRect& held : held_) {
      rest_.clear();
      for (const PixelRect& piece : pieces_) cutAway(piece, held, rest_);
      pieces_.swap(rest_);
      if (pieces_.empty()) break;
    }
    for (const PixelRect& piece : pieces_) unset_ -= piece.Area();
    held_.insert(held_.end(), pieces_.begin(), pieces_.end());
    if (held_.size() <= kMostPieces) return unset_ == 0;
    // A new mark instead of clearing every pixel; the marks wrap after 255.
    const size_t size = size_t(width_) * height_;
    if (set_.size() != size || ++mark_ == 0) {
      set_.assign(size, 0);
      mark_ = 1;
    }
    // Reset to the full area because marking every held rectangle again subtracts each covered
    // pixel once more.
    unset_ = static_cast<int64_t>(size);
    counting_ = true;
    for (const PixelRect& held : held_) mark(held);
    return unset_ == 0;
  }
  mark(c);
  return unset_ == 0;
}

void CoverMap::mark(const PixelRect& c) {
  for (int32_t y = c.bottom; y < c.top; ++y) {
    uint8_t* row = &set_[size_t(y) * width_];
    for (int32_t x = c.left; x < c.right; ++x) {
      unset_ -= row[x] != mark_;
      row[x] = mark_;
    }
  }
}

// Finds the latest draw from which the frame's own draws paint every pixel, then erases the draws
// before it and marks the frame as grounded. A full pixel count is run only when the opaque areas
// after the last single cover could reach the screen area. Overlaps make that sum only an upper
// bound on coverage.
void TrimToLastCover(FrameList& frame, int screenWidth, int screenHeight) {
  std::vector<DrawOp>& ops = frame.ops;
  frame.grounded = false;
  // The last single cover, and whether the opaque rectangles after it could
  // tile the screen at all before they are counted pixel by pixel.
  size_t from = ops.size();
  int64_t opaqueArea = 0;
  for (size_t i = ops.size(); i-- > 0;) {
    if (CoversScreen(ops[i], screenWidth, screenHeight)) {
      from = i;
      break;
    }
    const PixelRect r = OpaqueRect(ops[i], screenWidth, screenHeight);
    opaqueArea += r.Area();
  }
  // Example: on a 100 by 100 screen, two opaque 100 by 60 bands at y 0 to 60 and 40 to 100 sum to
  // 12000. The CoverMap then counts them from the end, and from moves to the earlier band.
  if (opaqueArea >= int64_t{screenWidth} * screenHeight) {
    frame.cover.Reset(screenWidth, screenHeight);
    const size_t first = from == ops.size() ? 0 : from + 1;
    for (size_t i = ops.size(); i-- > first;) {
      if (!frame.cover.Add(OpaqueRect(ops[i], screenWidth, screenHeight))) continue;
      from = i;
      break;
    }
  }
  // With no cover found, the frame stays ungrounded and keeps all its draws.
  if (from == ops.size()) return;
  ops.erase(ops.begin(), ops.begin() + static_cast<std::ptrdiff_t>(from));
  frame.grounded = true;
}

void FindDamage(const FrameList& previous, const FrameList& next, DamageMap& damage) {
  const std::vector<DrawOp>& was = previous.ops;
  const std::vector<DrawOp>& now = next.ops;
  // An ungrounded frame's pixels depend on what lay below, so every draw's bounds count as damage.
  if (!next.grounded) {
    // Its pixels depend on what lay below: redraw everything it touches.
    for (const DrawOp& op : now) damage.Add(op.bounds);
    return;
  }
  // A previous frame that is unknown or ungrounded cannot be compared draw by draw, so the whole
  // screen is damaged.
  if (!previous.known || !previous.grounded) {
    damage.AddAll();
    return;
  }
  // Pairs equal draws in order; a pixel touched only by paired draws sees
  // the same draws in the same order in both frames.
  size_t i = 0, j = 0;
  while (i < was.size() && j < now.size()) {
    if (SameDraw(was[i], now[j])) {
      ++i, ++j;
      continue;
    }
    // On a mismatch, each list is searched up to kLookAhead draws ahead for the other side's
    // current draw. The shorter skip wins, ties going to the old frame, and the skipped draws are
    // damaged. Example: for old A B C against new A C, B is skipped and damaged, then C pairs with
    // C.
    size_t inWas = 0, inNow = 0;
    for (size_t k = 1; k <= kLookAhead && i + k < was.size(); ++k)
      if (SameDraw(was[i + k], now[j])) {
        inWas = k;
        break;
      }
    for (size_t k = 1; k <= kLookAhead && j + k < now.size(); ++k)
      if (SameDraw(now[j + k], was[i])) {
        inNow = k;
        break;
      }
    if (inWas && (!inNow || inWas <= inNow)) {
      for (size_t k = 0; k < inWas; ++k) damage.Add(was[i + k].bounds);
      i += inWas;
    } else if (inNow) {
      for (size_t k = 0; k < inNow; ++k) damage.Add(now[j + k].bounds);
      j += inNow;
    } else {
      damage.Add(was[i++].bounds);
      damage.Add(now[j++].bounds);
    }
  }
  // Draws left over at the end of either list have no partner, so they are damaged.
  for (; i < was.size(); ++i) damage.Add(was[i].bounds);
  for (; j < now.size(); ++j) damage.Add(now[j].bounds);
}
