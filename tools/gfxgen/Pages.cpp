// The driver page, the start-up dialog's picture, the icon and the help page.
#include <cmath>
#include <vector>

#include "tools/gfxgen/Drops.h"
#include "tools/gfxgen/Pictures.h"
#include "tools/gfxgen/Rects.h"

namespace gfx {

namespace {

// Deep water with rising bubbles; none drawn within 6 pixels of `clear`.
void deepWater(cairo_t* cr, double w, double h, uint32_t seed, const std::vector<Rect>& clear = {}) {
  // There are w*h/3000 tries at placing a bubble: 102 on a 640×480 page and 6 on a 160×120 page. A
  // try that is rejected is not repeated, so clear areas simply leave fewer bubbles.
  setVerticalGradient(cr, 0, h, {{0, hex(0x1a78a8)}, {0.5, hex(0x0c3f6e)}, {1, hex(0x050f2a)}});
  cairo_paint(cr);
  Rng rng(seed);
  for (int i = 0; i < static_cast<int>(w * h / 3000); ++i) {
    double x = rng.uniform(0, w), y = rng.uniform(0, h), r = rng.uniform(1, 5);
    bool blocked = false;
    for (const Rect& c : clear)
      blocked |= x + r + 6 > c.x1 && x - r - 6 < c.x2 && y + r + 6 > c.y1 && y - r - 6 < c.y2;
    if (blocked) continue;
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    // Larger bubbles are more opaque; opacity runs from 0.18 at radius 1 to 0.30 at radius 5.
    setColour(cr, hex(0xdff8ff), 0.15 + r * 0.03);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  }
}

void pageButton(cairo_t* cr, const Rect& r, const char* s, Rgb base) {
  glossyPlate(cr, r.x1, r.y1, r.width(), r.height(), base, hex(0xffe08a));
  TextStyle t = whiteButton();
  t.pad = 4;
  t.maxSize = 18;  // both captions one size
  // The caption is inset 8 pixels on each side and sits 2 pixels above the plate's bottom.
  drawText(cr, s, r.x1 + 8, r.y1, r.width() - 16, r.height() - 2, t);
}

}  // namespace

Image makeDriverPage() {
  Image image(kScreenSize.width, kScreenSize.height);
  Ctx cr(image);
  // The game answers clicks inside x 334..459 (play) and 504..638 (driver),
  // y 362..479; the buttons sit well inside, clear of the screen's edge.
  const Rect play{338, 392, 456, 442, "play now"}, driver{508, 392, 628, 442, "get a driver"};
  // Passing the button boxes keeps bubbles off the buttons and their surroundings.
  deepWater(cr, 640, 480, 11, {play, driver});
  TextStyle title = goldLabel();
  title.font = "Leckerli One";
  title.outlineWidth = 4;
  drawText(cr, "Vessa", 170, 20, 300, 90, title);
  messagePanel(cr, 40, 120, 560, 220, 0.7);
  TextStyle head = goldLabel();
  drawText(cr, "Your graphics driver is holding you back", 60, 135, 520, 40, head);
  const TextStyle body = messageText(21);
  drawText(cr,
           "This computer draws Vessa without the help of its graphics card,\n"
           "so the game may run slowly. A newer driver for your graphics card\n"
           "usually fixes this. You can still play right away.",
           60, 185, 520, 100, body);
  TextStyle hint = body;
  hint.maxSize = 17;
  drawText(cr, "Click a button below.", 60, 290, 520, 36, hint);
  pageButton(cr, play, "Play now", hex(0x2aa44a));
  pageButton(cr, driver, "Get a driver", hex(0x1a8cb8));
  for (int i = 0; i < 5; ++i) {
    cairo_save(cr);
    // Five orbs are placed at x 40, 92, 144, 196 and 248, each enlarged 1.2 times.
    cairo_translate(cr, 40 + i * 52, 392);
    cairo_scale(cr, 1.2, 1.2);
    drawOrb(cr, i, 0);
    cairo_restore(cr);
  }
  return image;
}

Image makeDialogPicture() {
  Image image(160, 120);
  Ctx cr(image);
  deepWater(cr, 160, 120, 12);
  TextStyle title = goldLabel();
  title.font = "Leckerli One";
  title.outlineWidth = 3;
  drawText(cr, "Vessa", 6, 4, 148, 52, title);
  const int colours[] = {0, 3, 1, 2, 4};
  for (int i = 0; i < 5; ++i) {
    cairo_save(cr);
    // Odd positions draw a jelly set 10 pixels lower, and even positions draw an orb, so the row
    // zigzags.
    cairo_translate(cr, 4 + i * 31, 62 + (i % 2) * 10);
    cairo_scale(cr, 0.8, 0.8);
    if (i % 2) drawJelly(cr, colours[i], 0);
    else drawOrb(cr, colours[i], 0);
    cairo_restore(cr);
  }
  return image;
}

Image makeIcon(int size) {
  Image image(size, size);
  Ctx cr(image);
  // All drawing below uses a 64-unit square scaled to `size`; for example, size 32 gives a scale
  // of 0.5.
  double s = size / 64.0;
  cairo_scale(cr, s, s);
  roundedRect(cr, 2, 2, 60, 60, 14);
  setVerticalGradient(cr, 2, 62, {{0, hex(0xffe08a)}, {1, hex(0xe07a1a)}});
  cairo_fill_preserve(cr);
  setColour(cr, hex(0x5a2a00));
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
  // This shift, together with the 1.35 scale, maps the jelly's own point (20, 19) onto (32, 30) of
  // the icon.
  cairo_translate(cr, 32 - 20 * 1.35, 30 - 19 * 1.35);
  cairo_scale(cr, 1.35, 1.35);
  drawJelly(cr, 2, 0);
  return image;
}

}  // namespace gfx
