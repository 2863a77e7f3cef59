// Drawing helpers shared by every picture: colours, shapes, the game's
// lettering, and a small seeded generator for noise and scatter.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "tools/gfxgen/Rects.h"

namespace gfx {

struct Rgb {
  double r, g, b;
};

Rgb hex(uint32_t rgb);
Rgb mix(Rgb a, Rgb b, double t);
Rgb lighten(Rgb c, double t);
Rgb darken(Rgb c, double t);
void setColour(cairo_t* cr, Rgb c, double alpha = 1.0);
void addStop(cairo_pattern_t* p, double offset, Rgb c, double alpha = 1.0);

struct GradientStop {
  double offset;
  Rgb colour;
  double alpha = 1.0;
};
// Makes a top-to-bottom gradient from y0 to y1 the source of the next fill.
void setVerticalGradient(cairo_t* cr, double y0, double y1, std::initializer_list<GradientStop> stops);

// Fixed-seed generator (xorshift32) so every build draws the same scatter.
class Rng {
 public:
  explicit Rng(uint32_t seed);
  uint32_t next();
  double uniform(double lo, double hi);
  int below(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }

 private:
  uint32_t state_;
};

// A fixed value 0..1 for a lattice point.
double hash01(int x, int y, uint32_t seed);
// Value noise that wraps every `period` cells, so tiles stay seamless.
double periodicNoise(double x, double y, int period, uint32_t seed);
double periodicFbm(double x, double y, int period, int octaves, uint32_t seed);

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double turn);

// The dark, gold-rimmed panel that holds a page's message; `opacity` of
// its fill.
void messagePanel(cairo_t* cr, double x, double y, double w, double h, double opacity);

// A glossy pill-shaped plate with a rim, as used by buttons.
void glossyPlate(cairo_t* cr, double x, double y, double w, double h, Rgb base, Rgb rim, double rimWidth = 1.5);

// The game's lettering: text fitted into the box (w x h), centred, filled
// with a vertical gradient, outlined and shadowed.
struct TextStyle {
  const char* font = "Dosis ExtraBold";
  Rgb top{1.0, 0.96, 0.72};
  Rgb bottom{1.0, 0.62, 0.10};
  Rgb outline{0.16, 0.07, 0.02};
  double outlineWidth = 2.5;  // fraction-free pixels either side of the glyph edge
  double shadow = 0.55;       // shadow opacity, 0 for none
  double maxSize = 200;       // largest font size in pixels
  double pad = 1.0;           // kept free inside the box
  double align = 0.5;         // 0 left, 0.5 centre, 1 right
  double rimWidth = 0;        // a light ring between the letters and their outline
  Rgb rim{1, 0.9, 0.6};
  double gloss = 0;           // shine over the upper half of the letters
  bool squeeze = false;       // keep the height and narrow the letters to fit the width
  bool widen = false;         // with squeeze: also widen narrow letters to fill the width
  bool baseline = false;      // centre the line box, not the ink, so words share a baseline
};
void drawText(cairo_t* cr, const std::string& text, double x, double y, double w, double h,
              const TextStyle& style);

// A screen's title on a tab of its own, which sits on the menu panel's frame
// line.
void screenTitleTab(cairo_t* cr, const Rect& r, const std::string& title);

// Styles of the kinds of lettering the game uses.
TextStyle goldLabel();
TextStyle whiteButton();
TextStyle iceLabel();
// Sentences inside a message panel, at most `size` pixels high.
TextStyle messageText(double size);
// The small white lettering of the menu's digits and hints.
TextStyle smallLabel();

}  // namespace gfx
