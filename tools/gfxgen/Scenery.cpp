/*
 * Generates the art for six sceneries: a seamless background tile per scene and a 640 x 480
 * overlay of frames, glass and panels. paintTile fills the tile pixel by pixel through
 * paintPixels, which writes cairo's pixel buffer directly. For the coral reef and forest it then
 * draws shapes with cairo, each passed through wrapped so it continues across the edges, and every
 * tile ends with calmTile. Cell noise wraps because the coordinates are scaled so one tile spans
 * exactly the wrap period n. drawOverlay paints in layers, each over the last: glass, clipped
 * frames, centre column, face frames, score bars and level plate, all in the colours of the
 * scene's SceneLook.
 */
#include "tools/gfxgen/Scenery.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "tools/gfxgen/Drops.h"

namespace gfx {

namespace {

// Indexed directly by scene number, so scenes run 0..5 and the order here must match the cases of
// paintTile, where scene 5 falls to the default case. Fields follow SceneLook: name, frame,
// accent, glass, water.
const std::array<SceneLook, 6> kLooks{{
    {"Lagoon", hex(0x1f7f95), hex(0xffd86b), hex(0x04222e), hex(0x38c8ff)},
    {"Coral Reef", hex(0xc0506a), hex(0x7df3ff), hex(0x2a0a24), hex(0x4fd8ff)},
    {"Forest", hex(0x6b4a2a), hex(0x9be06a), hex(0x0c1c0c), hex(0x4cd6c4)},
    {"Desert Dusk", hex(0xc27a34), hex(0xff5fa8), hex(0x2a1026), hex(0x3fb6ff)},
    {"Ice Cave", hex(0x7fb8dc), hex(0xffffff), hex(0x06182e), hex(0x9ae8ff)},
    {"Volcano", hex(0x3a2a2a), hex(0xff7a1a), hex(0x1a0604), hex(0x5fb0ff)},
}};

// Opacity of the wells' glass at its top and bottom.
constexpr double kGlassAlpha[2] = {0.14, 0.2};
// How much of a tile's own picture survives under the wells: the rest is the
// scene's glass colour, so the scenery reads as seen through tinted glass.
constexpr double kTileStrength = 0.34;

using PixelFn = std::function<Rgb(double x, double y)>;

// Packs a colour as a fully opaque 32-bit pixel with red in bits 16..23. Each channel is clamped
// to 0..1, scaled to 0..255 and rounded, so 0.5 gives 128 and 1.2 gives 255. With alpha at 255,
// premultiplied and plain channel values are the same.
uint32_t opaquePixel(Rgb c) {
  auto b = [](double v) { return static_cast<uint32_t>(std::clamp(v, 0.0, 1.0) * 255 + 0.5); };
  return 0xff000000u | (b(c.r) << 16) | (b(c.g) << 8) | b(c.b);
}

// Overwrites every pixel with fn's colour, calling fn with whole pixel coordinates. The flush lets
// cairo finish pending drawing before the buffer is touched, and mark_dirty tells it the memory
// changed outside its control. Without them, cairo drawing done before or after could disagree
// with the buffer.
void paintPixels(Image& image, const PixelFn& fn) {
  cairo_surface_flush(image.surface());
  unsigned char* data = cairo_image_surface_get_data(image.surface());
  int stride = cairo_image_surface_get_stride(image.surface());
  for (int y = 0; y < image.height(); ++y) {
    // Rows are stride bytes apart, which can exceed width * 4, so each row is addressed from the
    // stride.
    auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
    for (int x = 0; x < image.width(); ++x) {
      row[x] = opaquePixel(fn(x, y));
    }
  }
  cairo_surface_mark_dirty(image.surface());
}

// Distances to the nearest and second nearest point of a wrapping grid of
// jittered points (cells per side n), in cell units.
struct CellHit {
  // 9 exceeds any distance between the pixel and a point in the 3 x 3 search (under 2.9 cells), so
  // the first point tested always replaces it.
  double d1 = 9, d2 = 9;  // nearest and second nearest distance
  double dx = 0, dy = 0;  // from the nearest point to the pixel
  double id = 0;          // 0..1, fixed per point
};

// Searches the pixel's cell and its eight neighbours, each holding one point jittered to
// 0.05..0.95 of its cell. Cell indices are wrapped modulo n only for hashing: with n = 5 the cell
// at gx = -1 hashes as cell 4, since ((-1 % 5) + 5) % 5 = 4. Its point therefore sits at the same
// offset one period earlier, and the pattern repeats every n units without a seam. d2 - d1 falls
// towards zero on the border between two cells.
CellHit periodicCellHit(double x, double y, int n, uint32_t seed) {
  CellHit hit;
  int cx = static_cast<int>(std::floor(x)), cy = static_cast<int>(std::floor(y));
  for (int j = -1; j <= 1; ++j) {
    for (int i = -1; i <= 1; ++i) {
      int gx = cx + i, gy = cy + j;
      int wx = ((gx % n) + n) % n, wy = ((gy % n) + n) % n;
      double px = gx + hash01(wx, wy, seed) * 0.9 + 0.05;
      double py = gy + hash01(wx, wy, seed + 99) * 0.9 + 0.05;
      double d = std::hypot(px - x, py - y);
      if (d < hit.d1) {
        hit.d2 = hit.d1;
        hit.d1 = d;
        hit.dx = x - px;
        hit.dy = y - py;
        // id comes from a third hash of the wrapped cell, so a point keeps its value wherever it
        // reappears in a neighbouring period.
        hit.id = hash01(wx, wy, seed + 7);
      } else if (d < hit.d2) {
        hit.d2 = d;
      }
    }
  }
  return hit;
}

// Pulls every pixel of a finished tile towards the glass colour.
void calmTile(Image& image, const SceneLook& look) {
  cairo_surface_flush(image.surface());
  unsigned char* data = cairo_image_surface_get_data(image.surface());
  int stride = cairo_image_surface_get_stride(image.surface());
  Rgb deep = look.glass;
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
    for (int x = 0; x < image.width(); ++x) {
      uint32_t p = row[x];
      // The alpha byte is dropped on reading; opaquePixel sets it to 255 again. This must run
      // after all drawing of a tile, as paintTile does, or later shapes would not be calmed.
      Rgb c{((p >> 16) & 0xff) / 255.0, ((p >> 8) & 0xff) / 255.0, (p & 0xff) / 255.0};
      row[x] = opaquePixel(mix(deep, c, kTileStrength));
    }
  }
  cairo_surface_mark_dirty(image.surface());
}

// Variant of periodicCellHit for the lagoon and volcano, which need only the two distances.
void periodicCells(double x, double y, int n, uint32_t seed, double& d1, double& d2) {
  CellHit hit = periodicCellHit(x, y, n, seed);
  d1 = hit.d1;
  d2 = hit.d2;
}

// Draws fn at the nine wrapped copies so motifs crossing an edge continue on
// the other side.
void wrapped(double w, double h, const std::function<void(double, double)>& fn) {
  // Offsets are -w, 0 and w across by -h, 0 and h down, nine calls in all. A motif reaching past
  // one edge by less than a whole tile shows again at the opposite edge, and the copies falling
  // outside the image leave no pixels.
  for (int j = -1; j <= 1; ++j)
    for (int i = -1; i <= 1; ++i) fn(i * w, j * h);
}

// Draws a leaf of length len from (x, y) along angle. Two mirrored cubic curves meet at the base
// and at the tip (len, 0), each bulging about 0.23 len to its side.
void leaf(cairo_t* cr, double x, double y, double len, double angle, Rgb c) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, angle);
  cairo_move_to(cr, 0, 0);
  cairo_curve_to(cr, len * 0.3, -len * 0.32, len * 0.75, -len * 0.3, len, 0);
  cairo_curve_to(cr, len * 0.75, len * 0.3, len * 0.3, len * 0.32, 0, 0);
  // The gradient spans the leaf's width in its rotated frame, so the shading follows the leaf's
  // own sides.
  setVerticalGradient(cr, -len * 0.3, len * 0.3, {{0, lighten(c, 0.25)}, {1, darken(c, 0.3)}});
  // fill_preserve keeps the outline path for the dark stroke that follows.
  cairo_fill_preserve(cr);
  setColour(cr, darken(c, 0.55), 0.8);
  cairo_set_line_width(cr, 0.8);
  cairo_stroke(cr);
  // Midrib from just past the base to just short of the tip.
  cairo_move_to(cr, len * 0.05, 0);
  cairo_line_to(cr, len * 0.9, 0);
  setColour(cr, lighten(c, 0.4), 0.6);
  cairo_stroke(cr);
  // restore undoes the translate and rotate, leaving the caller's coordinates unchanged for the
  // next leaf.
  cairo_restore(cr);
}

}  // namespace

// No bounds check: scene must be 0..5.
const SceneLook& sceneLook(int scene) { return kLooks[scene]; }

void paintTile(Image& image, int scene) {
  const double w = image.width(), h = image.height();
  // The seed is fixed per scene (500 for the lagoon, 585 for the volcano). Small offsets added
  // below give each noise layer of one scene its own stream.
  const uint32_t seed = 500 + scene * 17;
  switch (scene) {
    case 0:  // lagoon: caustic light on turquoise water
      paintPixels(image, [&](double x, double y) {
        // u and v run over 0..1 across the tile. Scaling by 5 and 3 while wrapping cells with n =
        // 5 and 3 makes each cell pattern repeat exactly once per tile, and the wx and wy warps
        // shift the cell coordinates so the caustic lines wobble.
        double u = x / w, v = y / h;
        double n = periodicFbm(u * 4, v * 4, 4, 3, seed);
        double wx = periodicFbm(u * 3, v * 3, 3, 2, seed + 11) - 0.5;
        double wy = periodicFbm(u * 3, v * 3, 3, 2, seed + 12) - 0.5;
        double d1, d2, e1, e2;
        periodicCells(u * 5 + wx * 1.4, v * 5 + wy * 1.4, 5, seed + 1, d1, d2);
        periodicCells(u * 3 - wy * 1.2, v * 3 + wx * 1.2, 3, seed + 2, e1, e2);
        // Bright only where the two nearest points are almost equally far, that is along cell
        // borders. For example, d2 - d1 = 0.1 gives (1 - 0.35)^3 ≈ 0.27, and anything past 1/3.5 ≈
        // 0.29 gives 0. Cubing narrows the lines.
        double c1 = std::pow(std::clamp(1.0 - (d2 - d1) * 3.5, 0.0, 1.0), 3);
        double c2 = std::pow(std::clamp(1.0 - (e2 - e1) * 4.0, 0.0, 1.0), 3);
        Rgb deep = hex(0x0a5a7a), shallow = hex(0x23aabc);
        return lighten(mix(deep, shallow, n), std::min(1.0, c1 * 0.5 + c2 * 0.3));
      });
      break;
    case 1: {  // coral reef: branching corals on warm sand
      paintPixels(image, [&](double x, double y) {
        double n = periodicFbm(x / w * 4, y / h * 4, 4, 4, seed);
        return mix(hex(0x5a1e3a), hex(0xb04a62), n);
      });
      Ctx cr(image);
      Rng rng(seed);
      const Rgb corals[] = {hex(0xff7a8a), hex(0xffa05a), hex(0xf060b0), hex(0xffc0a0)};
      // std::function rather than auto lets the lambda call itself through its captured name. From
      // depth 3 each coral has 1 + 2 + 4 + 8 = 15 segments and 8 tips, each segment 0.72 of its
      // parent, so a 15 px trunk ends in tips of about 5.6 px.
      std::function<void(double, double, double, double, int, Rgb)> branch =
          [&](double x, double y, double len, double a, int depth, Rgb c) {
            double x2 = x + len * std::cos(a), y2 = y + len * std::sin(a);
            wrapped(w, h, [&](double ox, double oy) {
              cairo_move_to(cr, x + ox, y + oy);
              cairo_line_to(cr, x2 + ox, y2 + oy);
              cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
              setColour(cr, darken(c, 0.45));
              // A wide dark stroke followed by one 1.4 px narrower in the coral colour leaves a
              // 0.7 px rim on each side. Width drops 1.6 px per level, down to 2.2 and 0.8 px at
              // depth 0.
              cairo_set_line_width(cr, depth * 1.6 + 2.2);
              cairo_stroke_preserve(cr);
              setColour(cr, c);
              cairo_set_line_width(cr, depth * 1.6 + 0.8);
              cairo_stroke(cr);
            });
            // Tips get a light dot and end the recursion.
            if (depth == 0) {
              wrapped(w, h, [&](double ox, double oy) {
                cairo_arc(cr, x2 + ox, y2 + oy, 1.6, 0, 2 * M_PI);
                setColour(cr, lighten(c, 0.6));
                cairo_fill(cr);
              });
              return;
            }
            // Each child turns 0.3..0.7 rad from its parent, one to each side. The random draws
            // follow the recursion order, so reordering the calls changes every later coral.
            branch(x2, y2, len * 0.72, a - rng.uniform(0.3, 0.7), depth - 1, c);
            branch(x2, y2, len * 0.72, a + rng.uniform(0.3, 0.7), depth - 1, c);
          };
      for (int i = 0; i < 5; ++i)
        branch(rng.uniform(0, w), rng.uniform(0, h), rng.uniform(12, 17), -M_PI / 2 + rng.uniform(-0.4, 0.4), 3,
               corals[rng.below(4)]);
      // Twelve bubble rings, drawn after the corals so they lie on top.
      for (int i = 0; i < 12; ++i) {
        double x = rng.uniform(0, w), y = rng.uniform(0, h), r = rng.uniform(1.5, 4);
        wrapped(w, h, [&](double ox, double oy) {
          cairo_arc(cr, x + ox, y + oy, r, 0, 2 * M_PI);
          setColour(cr, hex(0xffe0ec), 0.55);
          cairo_set_line_width(cr, 1);
          cairo_stroke(cr);
        });
      }
      break;
    }
    case 2: {  // forest: a bed of leaves
      paintPixels(image, [&](double x, double y) {
        double n = periodicFbm(x / w * 4, y / h * 4, 4, 3, seed);
        return mix(hex(0x0f2a12), hex(0x2c5a22), n);
      });
      Ctx cr(image);
      Rng rng(seed);
      const Rgb greens[] = {hex(0x3f8f2c), hex(0x5aa83a), hex(0x2f7a3a), hex(0x7fb23a), hex(0xa8842a)};
      // 26 leaves, each drawn nine times through wrapped; later leaves overlap earlier ones.
      for (int i = 0; i < 26; ++i) {
        double x = rng.uniform(0, w), y = rng.uniform(0, h), len = rng.uniform(18, 30);
        double a = rng.uniform(0, 2 * M_PI);
        Rgb c = greens[rng.below(5)];
        wrapped(w, h, [&](double ox, double oy) { leaf(cr, x + ox, y + oy, len, a, c); });
      }
      break;
    }
    case 3:  // desert dusk: rippled dunes
      paintPixels(image, [&](double x, double y) {
        double n = periodicFbm(x / w * 3, y / h * 3, 3, 3, seed);
        // Six bands per tile height, bent by the noise and by one sine wave across the width. Both
        // the band count and the sine's period fit the tile a whole number of times, so the dunes
        // meet at the edges.
        double ripple = 0.5 + 0.5 * std::sin((y / h * 6 + n * 1.6 + 0.5 * std::sin(x / w * 2 * M_PI)) * 2 * M_PI);
        Rgb lo = hex(0x8a3f2a), hi = hex(0xe89a4a);
        // For ripple and n in 0..1 the weight stays within 0.35..0.8, so neither end colour is
        // ever reached.
        return mix(lo, hi, 0.35 + 0.45 * ripple * (0.6 + 0.4 * n));
      });
      break;
    case 4:  // ice cave: faceted crystal
      paintPixels(image, [&](double x, double y) {
        double u = x / w * 5, v = y / h * 5;
        CellHit hit = periodicCellHit(u, v, 5, seed);
        // Each crystal face is lit along its own direction.
        double angle = hit.id * 2 * M_PI;
        // Projecting the pixel's offset from its cell point onto that direction gives a value
        // rising linearly across each face, so every face reads as a flat, tilted plane.
        double slope = (hit.dx * std::cos(angle) + hit.dy * std::sin(angle)) * 0.9;
        // Edges light up only where d2 - d1 < 1/9 ≈ 0.11 cell.
        double edge = std::clamp(1.0 - (hit.d2 - hit.d1) * 9, 0.0, 1.0);
        Rgb a = hex(0x2a6aa8), b = hex(0xbfe8fa);
        // The id term shifts each face's base shade by up to ±0.15.
        double t = std::clamp(0.45 + slope + (hit.id - 0.5) * 0.3, 0.0, 1.0);
        return lighten(mix(a, b, t), edge * 0.8);
      });
      break;
    // Also reached by any scene above 4.
    default:  // volcano: black basalt with glowing cracks
      paintPixels(image, [&](double x, double y) {
        double u = x / w * 4, v = y / h * 4;
        double n = periodicFbm(u, v, 4, 3, seed);
        double d1, d2;
        // u spans 0..4, and scaling by 1.25 makes it 0..5, matching the wrap n = 5 so the cracks
        // meet at the tile edges; the noise shift bends them.
        periodicCells((u + n * 0.5) * 1.25, (v + n * 0.5) * 1.25, 5, seed + 2, d1, d2);
        // Squared rather than cubed, so the cracks are wider than the lagoon's lines, and they
        // appear where d2 - d1 < 1/6.
        double crack = std::pow(std::clamp(1.0 - (d2 - d1) * 6, 0.0, 1.0), 2);
        Rgb rock = mix(hex(0x140c0c), hex(0x3a2622), n);
        Rgb lava = mix(hex(0xff4a00), hex(0xffd040), crack);
        // crack sets both the lava's hue and how much lava covers the rock, so crack centres glow
        // brightest.
        return mix(rock, lava, crack * 0.95);
      });
      break;
  }
  // Applied to every scene, after all its shapes are drawn.
  calmTile(image, kLooks[scene]);
}

void drawFaceFrame(cairo_t* cr, int scene) {
  const SceneLook& look = sceneLook(scene);
  // Ring of the frame's material with a window for the face.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  // Outer and inner rounded rectangles in one path under the even-odd rule paint only the 5 px
  // band between them. Half-pixel coordinates place the 1 px strokes below on whole pixels.
  roundedRect(cr, 0.5, 0.5, 104, 94, 10);
  roundedRect(cr, 5.5, 5.5, 94, 84, 6);
  setVerticalGradient(cr, 0, 95,
                      {{0, lighten(look.frame, 0.45)}, {0.5, look.frame}, {1, darken(look.frame, 0.45)}});
  cairo_fill(cr);
  // The winding rule is set back so later fills by the caller are not affected.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  roundedRect(cr, 0.5, 0.5, 104, 94, 10);
  setColour(cr, darken(look.frame, 0.7));
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  // Light trim along the window's edge.
  roundedRect(cr, 5.5, 5.5, 94, 84, 6);
  setColour(cr, lighten(look.accent, 0.2), 0.9);
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
  // Gems at the corners.
  const double gx[] = {5, 100, 5, 100}, gy[] = {5, 5, 90, 90};
  // Gem centres sit on the ring's corners. The pattern is created per gem and destroyed once
  // filled, since the context holds its own reference while the pattern is its source.
  for (int i = 0; i < 4; ++i) {
    cairo_arc(cr, gx[i], gy[i], 3.4, 0, 2 * M_PI);
    cairo_pattern_t* p = cairo_pattern_create_radial(gx[i] - 1, gy[i] - 1, 0.3, gx[i], gy[i], 3.4);
    addStop(p, 0, {1, 1, 1});
    addStop(p, 0.4, look.accent);
    addStop(p, 1, darken(look.accent, 0.5));
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
  }
}

namespace {

void materialPlate(cairo_t* cr, double x, double y, double w, double h, double r, const SceneLook& look) {
  roundedRect(cr, x, y, w, h, r);
  setVerticalGradient(cr, y, y + h,
                      {{0, lighten(look.frame, 0.3)}, {0.15, look.frame}, {0.85, darken(look.frame, 0.25)}, {1, darken(look.frame, 0.55)}});
  cairo_fill_preserve(cr);
  setColour(cr, darken(look.frame, 0.75));
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  roundedRect(cr, x + 2.5, y + 2.5, w - 5, h - 5, std::max(1.0, r - 2.5));
  setColour(cr, lighten(look.frame, 0.55), 0.5);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

// Texture of the frame material: a faint noise so it does not look flat.
void materialGrain(cairo_t* cr, double x, double y, double w, double h, int scene) {
  // Seeded the same way on each call, so the grain depends only on the scene and the rectangle.
  Rng rng(900 + scene);
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  // One speck per 90 px² of area: a 264 x 442 frame gets 1296.
  for (int i = 0; i < static_cast<int>(w * h / 90); ++i) {
    double px = rng.uniform(x, x + w), py = rng.uniform(y, y + h);
    bool light = rng.below(2);
    // Specks are 1 px tall and 1..3 px wide, light ones at 6% white and dark ones at 10% black.
    cairo_rectangle(cr, px, py, rng.uniform(1, 3), 1);
    setColour(cr, light ? Rgb{1, 1, 1} : Rgb{0, 0, 0}, light ? 0.06 : 0.1);
    cairo_fill(cr);
  }
  // restore drops the clip set above.
  cairo_restore(cr);
}

void gem(cairo_t* cr, double x, double y, double r, Rgb c) {
  // A dark disc one pixel wider forms the rim; the gradient's white centre, offset up and left,
  // acts as a highlight.
  cairo_arc(cr, x, y, r + 1, 0, 2 * M_PI);
  setColour(cr, darken(c, 0.75));
  cairo_fill(cr);
  cairo_arc(cr, x, y, r, 0, 2 * M_PI);
  cairo_pattern_t* p = cairo_pattern_create_radial(x - r * 0.3, y - r * 0.4, r * 0.1, x, y, r);
  addStop(p, 0, {1, 1, 1});
  addStop(p, 0.35, lighten(c, 0.2));
  addStop(p, 1, darken(c, 0.45));
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

}  // namespace

void drawOverlay(cairo_t* cr, int scene) {
  const SceneLook& look = sceneLook(scene);
  // Glass of the two wells: a light tint with faint column lines. The round
  // results and the curtain are drawn under the overlay, so the glass must
  // stay clear; the calm tiles give the wells their depth.
  for (int bx : {20, 380}) {
    // The wells are 240 x 421 at x 20 and 380, y 20.
    cairo_rectangle(cr, bx, 20, 240, 421);
    setVerticalGradient(cr, 20, 441, {{0, look.glass, kGlassAlpha[0]}, {1, darken(look.glass, 0.4), kGlassAlpha[1]}});
    cairo_fill(cr);
    // Lines every 40 px split each well into six columns; c runs 1..5, so no line lands on a
    // well's edge.
    for (int c = 1; c < 6; ++c) {
      cairo_rectangle(cr, bx + c * 40 - 1, 23, 1, 418);
      setColour(cr, lighten(look.glass, 0.6), 0.07);
      cairo_fill(cr);
    }
    // Soft light on the glass at the top.
    cairo_rectangle(cr, bx, 20, 240, 60);
    setVerticalGradient(cr, 20, 80, {{0, {1, 1, 1}, 0.10}, {1, {1, 1, 1}, 0.0}});
    cairo_fill(cr);
  }
  // Frames round the wells: a thick border with the glass cut out.
  for (int bx : {20, 380}) {
    cairo_save(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    // The even-odd clip keeps the outer rounded plate but excludes the well rectangle, so the full
    // plate can be painted without covering the glass drawn before it.
    roundedRect(cr, bx - 12, 6, 264, 442, 14);
    cairo_rectangle(cr, bx, 20, 240, 421);
    cairo_clip(cr);
    materialPlate(cr, bx - 12, 6, 264, 442, 14, look);
    materialGrain(cr, bx - 12, 6, 264, 442, scene);
    cairo_restore(cr);
    // Inner lip of the well.
    cairo_rectangle(cr, bx - 0.5, 19.5, 241, 422);
    setColour(cr, darken(look.frame, 0.8));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_rectangle(cr, bx - 2.5, 17.5, 245, 426);
    setColour(cr, lighten(look.accent, 0.1), 0.6);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // Four gems in the frame band around the well's corners, 6 px outside it horizontally.
    for (double gy : {13.0, 444.0})
      for (double gx : {double(bx - 6), double(bx + 246)}) gem(cr, gx, gy, 3.2, look.accent);
  }
  // Centre column between the wells.
  cairo_save(cr);
  materialPlate(cr, 264, 26, 112, 404, 12, look);
  materialGrain(cr, 264, 26, 112, 404, scene);
  cairo_restore(cr);
  // Darker glass-toned panel inset 6 px on each side of the column.
  roundedRect(cr, 270, 32, 100, 392, 8);
  setColour(cr, darken(look.glass, 0.2), 0.55);
  cairo_fill(cr);
  // Next-pair slots of both players.
  for (double sx : {268.0, 328.0}) {
    roundedRect(cr, sx, 61, 44, 80, 6);
    setColour(cr, darken(look.glass, 0.3), 0.85);
    cairo_fill_preserve(cr);
    setColour(cr, look.accent, 0.8);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
  }
  // Face frames, with a clear window: the frame is drawn again over the face.
  for (int fy : {197, 325}) {
    // The centre column was painted over the face positions. Filling the frame's inner window with
    // CLEAR punches it back to transparent so the face drawn beneath shows through. OVER is then
    // restored before the frame is drawn on top of the cut edge.
    cairo_save(cr);
    cairo_translate(cr, 269, fy);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    roundedRect(cr, 5.5, 5.5, 94, 84, 6);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    drawFaceFrame(cr, scene);
    cairo_restore(cr);
  }
  // Score bar under the wells.
  for (int bx : {8, 368}) {
    // Score plates start at y 443, overlapping the frames' bottom edge at 6 + 442 = 448. They are
    // drawn after the frames so they lie on top, and the dark panel fills their right part from bx
    // + 132.
    materialPlate(cr, bx, 443, 264, 33, 10, look);
    roundedRect(cr, bx + 132, 446, 124, 27, 6);
    setColour(cr, darken(look.glass, 0.2), 0.75);
    cairo_fill(cr);
  }
  // Level plate in the centre column.
  roundedRect(cr, 276, 147, 88, 50, 8);
  setColour(cr, darken(look.glass, 0.3), 0.7);
  cairo_fill_preserve(cr);
  setColour(cr, look.accent, 0.5);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

}  // namespace gfx
