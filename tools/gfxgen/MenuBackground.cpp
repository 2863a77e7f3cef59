// The menu background: a deep lagoon with light shafts, rising bubbles and
// drops drifting in the distance, and a glass panel where the menus sit.
#include <cmath>

#include "tools/gfxgen/Drops.h"
#include "tools/gfxgen/Pictures.h"
#include "tools/gfxgen/Rects.h"

namespace gfx {

Image makeMenuBackground() {
  // The background is drawn at the full screen size.
  Image image(kScreenSize.width, kScreenSize.height);
  Ctx cr(image);
  const double w = image.width(), h = image.height();
  setVerticalGradient(cr, 0, h, {{0, hex(0x1a78a8)}, {0.45, hex(0x0c3f6e)}, {1, hex(0x050f2a)}});
  cairo_paint(cr);

  // Light shafts from the surface.
  Rng rng(77);
  for (int i = 0; i < 9; ++i) {
    // Starting as far left as -60 lets a shaft enter from beyond the left edge.
    double x = rng.uniform(-60, w), spread = rng.uniform(30, 90), slant = rng.uniform(60, 160);
    cairo_move_to(cr, x, 0);
    cairo_line_to(cr, x + spread, 0);
    // The bottom edge is 80 pixels wider than the top, so each shaft widens as it falls and slants
    // to the right by slant.
    cairo_line_to(cr, x + spread + slant + 80, h);
    cairo_line_to(cr, x + slant, h);
    cairo_close_path(cr);
    setVerticalGradient(cr, 0, h,
                        {{0, hex(0xbff4ff), rng.uniform(0.08, 0.16)}, {0.8, hex(0xbff4ff), 0.0}});
    cairo_fill(cr);
  }
  // Rippled surface glow at the top.
  for (int x = 0; x < w; x += 2) {
    // The strips are 2 pixels wide, and their heights stay between 0 and 12. All of them build one
    // path that is filled once at 25% opacity.
    double y = 6 + 4 * std::sin(x * 0.05) + 2 * std::sin(x * 0.13 + 1);
    cairo_rectangle(cr, x, 0, 2, y);
  }
  setColour(cr, hex(0xdff8ff), 0.25);
  cairo_fill(cr);

  // Distant drops drifting, faded into the water.
  for (int i = 0; i < 22; ++i) {
    double x = rng.uniform(0, w - 30), y = rng.uniform(40, h - 40), s = rng.uniform(0.5, 1.1);
    int colour = rng.below(5), kind = rng.below(4);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, rng.uniform(-0.5, 0.5));
    cairo_scale(cr, s, s);
    // Drawing into a group and then painting it with one alpha fades the drop as a whole, so its
    // overlapping parts do not show through each other.
    cairo_push_group(cr);
    if (kind == 0) drawOrb(cr, colour, 0);
    else if (kind == 1) drawGem(cr, colour);
    else if (kind == 2) drawJelly(cr, colour, 0);
    else drawBubble(cr, colour, 0);
    cairo_pop_group_to_source(cr);
    // Larger drops are more opaque: s = 0.5 gives 0.28 and s = 1.1 gives 0.40.
    cairo_paint_with_alpha(cr, 0.18 + 0.2 * s);
    cairo_restore(cr);
  }
  // Bubbles rising.
  for (int i = 0; i < 70; ++i) {
    double x = rng.uniform(0, w), y = rng.uniform(0, h), r = rng.uniform(1.5, 7);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    // Bigger bubbles show more: r = 1.5 gives 0.165 and r = 7 gives 0.33.
    setColour(cr, hex(0xdff8ff), 0.12 + r * 0.03);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_arc(cr, x - r * 0.35, y - r * 0.35, r * 0.3, 0, 2 * M_PI);
    setColour(cr, {1, 1, 1}, 0.35);
    cairo_fill(cr);
  }
  // Seaweed swaying up from the bed, darker the farther back.
  for (int i = 0; i < 16; ++i) {
    double x = rng.uniform(0, w), height = rng.uniform(60, 190), phase = rng.uniform(0, 6.28);
    double width = rng.uniform(5, 10);
    Rgb c = mix(hex(0x0e4a3a), hex(0x2f8a4a), rng.uniform(0, 1));
    cairo_move_to(cr, x - width / 2, h);
    // Traces up the left side and back down the right. The width tapers to nothing at the tip, and
    // the sideways sway grows to 12 pixels there.
    for (int k = 0; k <= 20; ++k) {
      double t = k / 20.0;
      cairo_line_to(cr, x - width / 2 * (1 - t) + 12 * t * std::sin(phase + t * 5), h - height * t);
    }
    for (int k = 20; k >= 0; --k) {
      double t = k / 20.0;
      cairo_line_to(cr, x + width / 2 * (1 - t) + 12 * t * std::sin(phase + t * 5), h - height * t);
    }
    cairo_close_path(cr);
    setColour(cr, c, 0.55);
    cairo_fill(cr);
  }
  // Sea bed.
  cairo_move_to(cr, 0, h);
  // The bed line stays between h - 41 and h - 11, inside the gradient that starts at h - 45.
  for (int x = 0; x <= w; x += 4) cairo_line_to(cr, x, h - 26 - 10 * std::sin(x * 0.012) - 5 * std::sin(x * 0.05));
  cairo_line_to(cr, w, h);
  cairo_close_path(cr);
  setVerticalGradient(cr, h - 45, h, {{0, hex(0x2a3a5a)}, {1, hex(0x0a1020)}});
  cairo_fill(cr);

  // Vignette.
  cairo_pattern_t* vignette = cairo_pattern_create_radial(w / 2, h / 2, h * 0.35, w / 2, h / 2, w * 0.62);
  addStop(vignette, 0, {0, 0, 0}, 0);
  addStop(vignette, 1, {0, 0, 0}, 0.45);
  cairo_set_source(cr, vignette);
  cairo_paint(cr);
  cairo_pattern_destroy(vignette);
  // Glass panel behind the menu items.
  roundedRect(cr, 14, 140, 612, 306, 18);
  setVerticalGradient(cr, 140, 446, {{0, hex(0x0a2a48), 0.55}, {1, hex(0x040c1c), 0.7}});
  cairo_fill_preserve(cr);
  setColour(cr, hex(0xffd36a), 0.7);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  // The inner highlight is inset 4 pixels on each side, with a radius 3 smaller, so it runs
  // parallel to the gold rim.
  roundedRect(cr, 18, 144, 604, 298, 15);
  setColour(cr, hex(0x9fe8ff), 0.2);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  return image;
}

}  // namespace gfx
