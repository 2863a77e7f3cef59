/*
 * Paints the drop art into one cell whose origin is the top-left corner: orbs, gems, jellies,
 * linked blocks, bubbles, the black, struck and cut drops, thunder and scissors steps, outline
 * marks and a pointer. Each public routine draws straight onto the given context, and the caller
 * supplies the translation and clip. Private helpers supply the shared pieces: crescent, octagon
 * and teardrop paths, a ground shadow, radial shading, highlights and glints. Colour indices 0 to
 * 4 select both a base colour from kBase and a symbol from symbolPath. The animated kinds take a
 * phase or step number that indexes small tables of scales, offsets and alphas.
 */
#include "tools/gfxgen/Drops.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace gfx {

namespace {

// The point most drawings centre on, in cell coordinates.
constexpr double kCx = 20.0;
constexpr double kCy = 19.0;

// Indexed by colour 0 to 4, in the same order as the symbols in symbolPath; std::array's [] does
// not check the index.
const std::array<Rgb, 5> kBase{hex(0xe8323c), hex(0x2fb84a), hex(0x2f7df2), hex(0xf7c21d), hex(0xa84ae6)};

void crescentPath(cairo_t* cr, double cx, double cy, double r) {
  // Outer disc minus a disc moved up and right: walk the outer arc the long
  // way, then come back along the inner arc.
  const double theta = -0.6, d = r * 0.55, ri = r * 0.82;
  double ix = cx + d * std::cos(theta), iy = cy + d * std::sin(theta);
  // Standard circle intersection: a is the distance from the outer centre, along the line of
  // centres, to the chord where the circles cross, and alpha is half the angle that chord spans.
  // At r = 1 this gives a = (1 - 0.6724 + 0.3025) / 1.1 ≈ 0.573 and alpha ≈ 0.96 rad.
  double a = (r * r - ri * ri + d * d) / (2 * d);
  double alpha = std::acos(a / r);
  cairo_new_sub_path(cr);
  // Runs from q at theta + alpha round to p at theta - alpha + 2π, about 4.36 rad, so it covers
  // the part of the outer circle outside the bite.
  cairo_arc(cr, cx, cy, r, theta + alpha, theta - alpha + 2 * M_PI);
  double px = cx + r * std::cos(theta - alpha), py = cy + r * std::sin(theta - alpha);
  double qx = cx + r * std::cos(theta + alpha), qy = cy + r * std::sin(theta + alpha);
  double from = std::atan2(py - iy, px - ix), to = std::atan2(qy - iy, qx - ix);
  // The inner arc runs on the side that faces the outer centre.
  double facing = std::atan2(cy - iy, cx - ix);
  // The shortest signed turn from p to q around the inner centre. When that turn's midpoint faces
  // away from the outer centre, the other way round is taken, so the inner arc traced is the one
  // lying inside the outer disc.
  double delta = std::remainder(to - from, 2 * M_PI);
  double mid = from + delta / 2;
  if (std::cos(mid - facing) < 0) delta += (delta > 0 ? -2 * M_PI : 2 * M_PI);
  for (int i = 1; i <= 24; ++i) {
    double t = from + delta * i / 24;
    cairo_line_to(cr, ix + ri * std::cos(t), iy + ri * std::sin(t));
  }
  cairo_close_path(cr);
}

// Eight vertices, clockwise from the top edge, each corner cut back by c along both sides.
void octagonPath(cairo_t* cr, double x, double y, double w, double h, double c) {
  cairo_new_sub_path(cr);
  cairo_move_to(cr, x + c, y);
  cairo_line_to(cr, x + w - c, y);
  cairo_line_to(cr, x + w, y + c);
  cairo_line_to(cr, x + w, y + h - c);
  cairo_line_to(cr, x + w - c, y + h);
  cairo_line_to(cr, x + c, y + h);
  cairo_line_to(cr, x, y + h - c);
  cairo_line_to(cr, x, y + c);
  cairo_close_path(cr);
}

void teardropPath(cairo_t* cr, double sx, double sy) {
  cairo_save(cr);
  // The origin sits at the teardrop's bottom, so sy stretches it upward from the ground. At the
  // widest step, sx 1.08, the ±17 sides reach x 1.64 to 38.36.
  cairo_translate(cr, kCx, 36.5);
  cairo_scale(cr, sx, sy);
  cairo_new_sub_path(cr);
  // The tip stays a pixel inside the cell at the jelly's tallest stretch.
  cairo_move_to(cr, 0, -33);
  cairo_curve_to(cr, 6, -25, 17, -22, 17, -11);
  cairo_curve_to(cr, 17, -3, 10, 0, 0, 0);
  cairo_curve_to(cr, -10, 0, -17, -3, -17, -11);
  cairo_curve_to(cr, -17, -22, -6, -25, 0, -33);
  cairo_close_path(cr);
  cairo_restore(cr);
}

// A flat ellipse at y 35.5, w wide on each side and 2.2 high, under each resting drop.
void groundShadow(cairo_t* cr, double w) {
  cairo_save(cr);
  cairo_translate(cr, kCx, 35.5);
  cairo_scale(cr, w, 2.2);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  setColour(cr, {0, 0, 0}, 0.28);
  cairo_fill(cr);
}

// Light from the top left: a radial ramp from a bright spot to a dark rim.
cairo_pattern_t* ballShade(Rgb base, double cx, double cy, double r) {
  // The bright spot is a small circle up and left of centre (0.35r across, 0.45r up), and the ramp
  // ends just past the rim at 1.05r. The caller owns the returned pattern.
  cairo_pattern_t* g = cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.45, r * 0.1, cx, cy, r * 1.05);
  addStop(g, 0, lighten(base, 0.55));
  addStop(g, 0.45, base);
  addStop(g, 1, darken(base, 0.5));
  return g;
}

// Takes ownership of p and destroys it. The path is kept, so the caller can stroke the same
// outline next.
void fillPattern(cairo_t* cr, cairo_pattern_t* p) {
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
}

void highlight(cairo_t* cr, double x, double y, double rx, double ry, double alpha) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  // The ellipse is built under the rotated, scaled matrix, and the path keeps that shape after
  // restore. The radial fade is set afterwards in plain cell coordinates.
  cairo_rotate(cr, -0.5);
  cairo_scale(cr, rx, ry);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  cairo_pattern_t* g = cairo_pattern_create_radial(x, y, 0, x, y, std::max(rx, ry));
  addStop(g, 0, {1, 1, 1}, alpha);
  addStop(g, 1, {1, 1, 1}, 0);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

void glint(cairo_t* cr, double x, double y, double size, double alpha) {
  // A thin four-pointed star plus a central dot in the same alpha; where they overlap, the centre
  // comes out brighter.
  starPath(cr, x, y, size, size * 0.18, 4, 0);
  setColour(cr, {1, 1, 1}, alpha);
  cairo_fill(cr);
  cairo_arc(cr, x, y, size * 0.3, 0, 2 * M_PI);
  setColour(cr, {1, 1, 1}, alpha);
  cairo_fill(cr);
}

// The symbol with an outline, filled flat.
void symbol(cairo_t* cr, int colour, double cx, double cy, double r, Rgb fill, Rgb edge, double edgeWidth) {
  // The edge is stroked first and the fill painted over it, so only the outer half of edgeWidth
  // shows: 1.2 pixels for 2.4.
  symbolPath(cr, colour, cx, cy, r);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  setColour(cr, edge, 0.85);
  cairo_set_line_width(cr, edgeWidth);
  cairo_stroke_preserve(cr);
  setColour(cr, fill);
  cairo_fill(cr);
}

}  // namespace

Rgb dropColour(int colour) { return kBase[colour]; }

void symbolPath(cairo_t* cr, int colour, double cx, double cy, double r) {
  // Clears any path left by the caller, so the symbol never joins a preserved outline.
  cairo_new_path(cr);
  switch (colour) {
    case 0:  // heart
      cairo_move_to(cr, cx, cy + r * 0.9);
      cairo_curve_to(cr, cx - r * 1.35, cy + r * 0.0, cx - r * 0.85, cy - r * 1.15, cx, cy - r * 0.42);
      cairo_curve_to(cr, cx + r * 0.85, cy - r * 1.15, cx + r * 1.35, cy + r * 0.0, cx, cy + r * 0.9);
      cairo_close_path(cr);
      break;
    case 1:  // clover
      for (int i = 0; i < 3; ++i) {
        // Three leaves at -90°, 30° and 150° around a point 0.12r above centre, plus a trapezoid
        // stem reaching 0.95r down.
        double a = -M_PI / 2 + i * 2 * M_PI / 3;
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx + r * 0.46 * std::cos(a), cy - r * 0.12 + r * 0.46 * std::sin(a), r * 0.44, 0, 2 * M_PI);
      }
      cairo_new_sub_path(cr);
      cairo_move_to(cr, cx - r * 0.12, cy);
      cairo_line_to(cr, cx + r * 0.12, cy);
      cairo_line_to(cr, cx + r * 0.3, cy + r * 0.95);
      cairo_line_to(cr, cx - r * 0.3, cy + r * 0.95);
      cairo_close_path(cr);
      break;
    case 2:  // diamond
      cairo_move_to(cr, cx, cy - r);
      cairo_line_to(cr, cx + r * 0.78, cy);
      cairo_line_to(cr, cx, cy + r);
      cairo_line_to(cr, cx - r * 0.78, cy);
      cairo_close_path(cr);
      break;
    case 3:  // star
      starPath(cr, cx, cy + r * 0.06, r * 1.05, r * 0.45, 5, 0);
      break;
    default:  // moon
      crescentPath(cr, cx, cy, r * 0.95);
      break;
  }
}

void drawOrb(cairo_t* cr, int colour, int phase) {
  Rgb base = kBase[colour];
  groundShadow(cr, 13);
  const double r = 16.8, cy = 18.5;
  cairo_arc(cr, kCx, cy, r, 0, 2 * M_PI);
  fillPattern(cr, ballShade(base, kCx, cy, r));
  setColour(cr, darken(base, 0.6));
  cairo_set_line_width(cr, 1.3);
  cairo_stroke(cr);
  // Inner ring gives the orb depth.
  cairo_arc(cr, kCx, cy, r - 3.2, 0, 2 * M_PI);
  setColour(cr, lighten(base, 0.5), 0.35);
  cairo_set_line_width(cr, 1.0);
  cairo_stroke(cr);
  // Phase 0 has no glint and phase 2 also enlarges the symbol by 8%; phases 1 to 3 place the glint
  // at the matching x, y and size from the tables, whose first entries go unused.
  double pulse = phase == 2 ? 1.08 : 1.0;
  symbol(cr, colour, kCx, cy + 1, 8.4 * pulse, {1, 1, 1}, darken(base, 0.55), 2.4);
  highlight(cr, 13, 10, 7, 4, 0.75);
  const double gx[] = {0, 10, 20, 30}, gy[] = {0, 9, 8, 10}, gs[] = {0, 5, 6.5, 4.5};
  if (phase > 0) glint(cr, gx[phase], gy[phase], gs[phase], 0.95);
}

void drawGem(cairo_t* cr, int colour) {
  Rgb base = kBase[colour];
  groundShadow(cr, 14);
  const double x = 2.5, y = 1.5, w = 35, h = 33, c = 9.5;
  const double ti = 8.0;  // inset of the flat top face
  double ox[8], oy[8], ix[8], iy[8];
  // Fills eight vertices clockwise, starting at the left end of the top edge, the same order
  // octagonPath follows.
  auto corners = [&](double* px, double* py, double l, double t, double ww, double hh, double cc) {
    double xs[8] = {l + cc, l + ww - cc, l + ww, l + ww, l + ww - cc, l + cc, l, l};
    double ys[8] = {t, t, t + cc, t + hh - cc, t + hh, t + hh, t + hh - cc, t + cc};
    std::copy(xs, xs + 8, px);
    std::copy(ys, ys + 8, py);
  };
  corners(ox, oy, x, y, w, h, c);
  corners(ix, iy, x + ti, y + ti, w - 2 * ti, h - 2 * ti, c * 0.45);
  // Facets between the rim and the top face, lit from the top left.
  for (int i = 0; i < 8; ++i) {
    int j = (i + 1) % 8;
    double mx = (ox[i] + ox[j]) / 2 - kCx, my = (oy[i] + oy[j]) / 2 - kCy;
    // The dot product of the edge midpoint's direction from the centre with the unit vector (-0.6,
    // -0.8) pointing up-left. The top edge has its midpoint at (0, -17.5) from centre, so light =
    // 14 / 17.5 = 0.8 and the facet is lightened by 0.36; the bottom edge gets -0.8 and is
    // darkened by the same amount.
    double light = (-mx * 0.6 - my * 0.8) / std::hypot(mx, my);
    cairo_move_to(cr, ox[i], oy[i]);
    cairo_line_to(cr, ox[j], oy[j]);
    cairo_line_to(cr, ix[j], iy[j]);
    cairo_line_to(cr, ix[i], iy[i]);
    cairo_close_path(cr);
    setColour(cr, light > 0 ? lighten(base, 0.45 * light) : darken(base, -0.45 * light));
    cairo_fill_preserve(cr);
    setColour(cr, darken(base, 0.3), 0.6);
    cairo_set_line_width(cr, 0.6);
    cairo_stroke(cr);
  }
  octagonPath(cr, x + ti, y + ti, w - 2 * ti, h - 2 * ti, c * 0.45);
  cairo_pattern_t* g = cairo_pattern_create_linear(x + ti, y + ti, x + w - ti, y + h - ti);
  addStop(g, 0, lighten(base, 0.75));
  addStop(g, 1, lighten(base, 0.35));
  fillPattern(cr, g);
  // Drops the inner octagon that fillPattern preserved, so the rim stroke traces only the outer
  // octagon.
  cairo_new_path(cr);
  octagonPath(cr, x, y, w, h, c);
  setColour(cr, darken(base, 0.62));
  cairo_set_line_width(cr, 1.4);
  cairo_stroke(cr);
  symbol(cr, colour, kCx, kCy - 0.5, 8.6, darken(base, 0.6), {1, 1, 1}, 2.4);
  glint(cr, x + 8, y + 5, 3.5, 0.9);
}

void drawJelly(cairo_t* cr, int colour, int phase) {
  Rgb base = kBase[colour];
  // A squash-and-stretch bounce across the six steps.
  const double sx[] = {1.0, 1.08, 0.93, 1.04, 0.97, 1.01};
  const double sy[] = {1.0, 0.92, 1.07, 0.96, 1.03, 0.99};
  groundShadow(cr, 13 * sx[phase]);
  teardropPath(cr, sx[phase], sy[phase]);
  fillPattern(cr, ballShade(base, kCx, 22, 16));
  setColour(cr, darken(base, 0.6));
  cairo_set_line_width(cr, 1.3);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);  // a mitred tip would poke out of the cell
  cairo_stroke(cr);
  // Where the scaled tip and the symbol's centre land. At phase 1 (sy 0.92) the tip is at 36.5 -
  // 30.36 = 6.14 and the symbol at 36.5 - 13.34 = 23.16.
  double top = 36.5 - 33 * sy[phase];
  double symY = 36.5 - 14.5 * sy[phase];
  symbol(cr, colour, kCx, symY, 7.8, {1, 1, 1}, darken(base, 0.55), 2.4);
  // The shine sits above the symbol's shoulder, so a squashed frame does not
  // run it into the heart or the moon.
  highlight(cr, 15, top + 8.5 * sy[phase], 2.6, 3.6, 0.75);
  // A fixed small reflection low on the right that does not follow the stretch.
  cairo_arc(cr, 26, 29, 1.6, 0, 2 * M_PI);
  setColour(cr, {1, 1, 1}, 0.5);
  cairo_fill(cr);
  // The glint stays on the shoulder, clear of the symbol.
  if (phase == 2 || phase == 3) glint(cr, 28.5, symY - 9.5 + phase, 3.2, 0.9);
}

void drawBlock(cairo_t* cr, int colour, int link) {
  // Links by shape number: up, right, down, left.
  static const int kLinks[16][4] = {{0, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 1}, {1, 0, 0, 0},
                                    {0, 0, 1, 0}, {0, 1, 0, 1}, {1, 0, 1, 0}, {1, 1, 1, 1},
                                    {0, 0, 1, 1}, {1, 0, 0, 1}, {1, 1, 0, 0}, {0, 1, 1, 0},
                                    {0, 1, 1, 1}, {1, 0, 1, 1}, {1, 1, 0, 1}, {1, 1, 1, 0}};
  // Each linked side runs to the cell edge and squares every corner it touches; open sides are
  // inset by 2.5 and round only corners between two open sides. Link 5 (right and left) therefore
  // spans the full width with all four corners square.
  const int* l = kLinks[link];
  Rgb base = kBase[colour];
  const double in = 2.5, r = 9;
  double x0 = l[3] ? 0 : in, x1 = l[1] ? kCellW : kCellW - in;
  double y0 = l[0] ? 0 : in, y1 = l[2] ? kCellH : kCellH - in;
  double rtl = (l[0] || l[3]) ? 0 : r, rtr = (l[0] || l[1]) ? 0 : r;
  double rbr = (l[2] || l[1]) ? 0 : r, rbl = (l[2] || l[3]) ? 0 : r;
  // Insets only the open sides by d and shrinks every corner radius by d, stopping at 0.
  auto body = [&](double d) {
    cairo_new_sub_path(cr);
    double a0 = x0 + (l[3] ? 0 : d), a1 = x1 - (l[1] ? 0 : d);
    double b0 = y0 + (l[0] ? 0 : d), b1 = y1 - (l[2] ? 0 : d);
    double tl = std::max(0.0, rtl - d), tr = std::max(0.0, rtr - d);
    double br = std::max(0.0, rbr - d), bl = std::max(0.0, rbl - d);
    cairo_move_to(cr, a0 + tl, b0);
    cairo_line_to(cr, a1 - tr, b0);
    if (tr > 0) cairo_arc(cr, a1 - tr, b0 + tr, tr, -M_PI / 2, 0);
    cairo_line_to(cr, a1, b1 - br);
    if (br > 0) cairo_arc(cr, a1 - br, b1 - br, br, 0, M_PI / 2);
    cairo_line_to(cr, a0 + bl, b1);
    if (bl > 0) cairo_arc(cr, a0 + bl, b1 - bl, bl, M_PI / 2, M_PI);
    cairo_line_to(cr, a0, b0 + tl);
    if (tl > 0) cairo_arc(cr, a0 + tl, b0 + tl, tl, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
  };
  body(0);
  // Shade only towards open edges, so a linked column reads as one body.
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, kCellH);
  addStop(g, 0, l[0] ? base : lighten(base, 0.3));
  addStop(g, 0.5, base);
  addStop(g, 1, l[2] ? base : darken(base, 0.35));
  fillPattern(cr, g);
  cairo_new_path(cr);
  // Bevel and outline stop short of linked edges, so neighbours flow together.
  cairo_save(cr);
  // The clip reaches one pixel past open sides but stops 3.5 short of linked ones, so the bevel at
  // 2.5 and the outline at 0.7 are cut off there.
  double cx0 = l[3] ? 3.5 : -1, cy0 = l[0] ? 3.5 : -1;
  double cx1 = l[1] ? kCellW - 3.5 : kCellW + 1, cy1 = l[2] ? kCellH - 3.5 : kCellH + 1;
  cairo_rectangle(cr, cx0, cy0, cx1 - cx0, cy1 - cy0);
  cairo_clip(cr);
  body(2.5);
  setColour(cr, lighten(base, 0.55), 0.55);
  cairo_set_line_width(cr, 1.6);
  cairo_stroke(cr);
  body(0.7);
  setColour(cr, darken(base, 0.62));
  cairo_set_line_width(cr, 1.4);
  cairo_stroke(cr);
  cairo_restore(cr);
  symbol(cr, colour, kCx, kCy, 8.0, {1, 1, 1}, darken(base, 0.55), 2.4);
  if (!l[0]) highlight(cr, 11, 8, 6, 3, 0.55);
}

void drawBubble(cairo_t* cr, int colour, int phase) {
  Rgb base = kBase[colour];
  const double sx[] = {1.0, 1.09, 1.0, 0.94}, sy[] = {1.0, 0.92, 1.0, 1.05};
  // A tall phase sits lower, so its top stays inside the cell.
  const double r = 16.5, cy = std::max(18.5, 1.6 + r * sy[phase]);
  cairo_save(cr);
  cairo_translate(cr, kCx, cy);
  cairo_scale(cr, sx[phase], sy[phase]);
  cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
  cairo_restore(cr);
  cairo_pattern_t* g = cairo_pattern_create_radial(kCx, cy, 2, kCx, cy, r);
  // Airy but not clear: the flood's teal must not turn yellow and green
  // into olive.
  addStop(g, 0, lighten(base, 0.55), 0.8);
  addStop(g, 0.7, lighten(base, 0.25), 0.88);
  addStop(g, 0.93, base, 0.95);
  addStop(g, 1, darken(base, 0.35), 1.0);
  fillPattern(cr, g);
  setColour(cr, darken(base, 0.5));
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
  symbol(cr, colour, kCx, cy, 9.0, {1, 1, 1}, darken(base, 0.6), 2.6);
  // Curved shine of a soap bubble and a small second reflection.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // The shine arc turns 0.12 rad further round with each phase.
  cairo_arc(cr, kCx, cy, r - 3.5, M_PI * 1.05 + phase * 0.12, M_PI * 1.45 + phase * 0.12);
  setColour(cr, {1, 1, 1}, 0.9);
  cairo_set_line_width(cr, 2.6);
  cairo_stroke(cr);
  cairo_arc(cr, kCx + 9, cy + 9, 1.8, 0, 2 * M_PI);
  setColour(cr, {1, 1, 1}, 0.7);
  cairo_fill(cr);
  // Little bubbles rising beside it mark the animation.
  if (phase > 0) {
    // The small bubble rises 9 pixels per phase: y 27, 18 and 9.
    double by = 36 - phase * 9;
    cairo_arc(cr, 34.5, by, 2.8, 0, 2 * M_PI);
    setColour(cr, lighten(base, 0.6), 0.9);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  }
}

void drawBlackDrop(cairo_t* cr, double glow) {
  groundShadow(cr, 13);
  const double r = 16.8, cy = 18.5;
  cairo_arc(cr, kCx, cy, r, 0, 2 * M_PI);
  cairo_pattern_t* g = cairo_pattern_create_radial(14, 11, 1, kCx, cy, r * 1.05);
  addStop(g, 0, hex(0x6a6478));
  addStop(g, 0.5, hex(0x2a2733));
  addStop(g, 1, hex(0x07060b));
  fillPattern(cr, g);
  // glow runs from 0 to 1, fading the rim from black to light blue and widening it from 1.4 to
  // 2.4; the eyes brighten with it.
  setColour(cr, mix(hex(0x000000), hex(0x8ad8ff), glow));
  cairo_set_line_width(cr, 1.4 + glow);
  cairo_stroke(cr);
  // Frowning eyes: a black drop is the rival's gift.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // s = -1 and s = 1 mirror one eye triangle to each side of the centre.
  for (int s = -1; s <= 1; s += 2) {
    cairo_move_to(cr, kCx + s * 3.0, cy - 2.0);
    cairo_line_to(cr, kCx + s * 10.0, cy - 5.5);
    cairo_line_to(cr, kCx + s * 8.5, cy + 1.0);
    cairo_close_path(cr);
    setColour(cr, mix(hex(0xd8d2e8), hex(0xbff0ff), glow));
    cairo_fill(cr);
  }
  cairo_move_to(cr, kCx - 5, cy + 8);
  cairo_curve_to(cr, kCx - 2, cy + 5.5, kCx + 2, cy + 5.5, kCx + 5, cy + 8);
  setColour(cr, hex(0xb8b0c8), 0.8);
  cairo_set_line_width(cr, 1.6);
  cairo_stroke(cr);
  highlight(cr, 13, 10, 6, 3.5, 0.35);
}

void drawStruckDrop(cairo_t* cr) {
  groundShadow(cr, 13);
  const double r = 16.8, cy = 18.5;
  cairo_arc(cr, kCx, cy, r, 0, 2 * M_PI);
  fillPattern(cr, ballShade(hex(0x8c8a96), kCx, cy, r));
  setColour(cr, hex(0x34323c));
  cairo_set_line_width(cr, 1.3);
  cairo_stroke(cr);
  // Cracks spreading from the hit.
  cairo_set_line_width(cr, 1.2);
  cairo_move_to(cr, 20, 3);
  cairo_line_to(cr, 17, 11);
  cairo_line_to(cr, 23, 16);
  cairo_line_to(cr, 18, 25);
  cairo_move_to(cr, 23, 16);
  cairo_line_to(cr, 31, 19);
  setColour(cr, hex(0x24222a), 0.9);
  cairo_stroke(cr);
  highlight(cr, 13, 10, 6, 3.5, 0.5);
}

void drawMark(cairo_t* cr, int kind) {
  switch (kind) {
    case 1:
    case 5:
      // The marks are slightly larger than their drops: the circle has radius 17.5 against the
      // orb's 16.8, and half of the 3-wide translucent stroke extends out to 19.
      cairo_arc(cr, kCx, 18.5, 17.5, 0, 2 * M_PI);
      break;
    case 2:
      octagonPath(cr, 1.5, 0.5, 37, 35, 10);
      break;
    case 3:
      teardropPath(cr, 1.05, 1.02);
      break;
    default:
      roundedRect(cr, 1.5, 1.5, kCellW - 3, kCellH - 3, 9.5);
      break;
  }
  setColour(cr, {1, 1, 1}, 0.55);
  cairo_set_line_width(cr, 3);
  cairo_stroke_preserve(cr);
  setColour(cr, {1, 1, 1}, 1.0);
  cairo_fill(cr);
}

namespace {

void bolt(cairo_t* cr, Rng& rng, double x0, double y0, double x1, double y1, double width, double alpha) {
  const int n = 7;
  cairo_move_to(cr, x0, y0);
  for (int i = 1; i < n; ++i) {
    double t = double(i) / n;
    // Kept off the cell's sides, glow included.
    double x = std::clamp(x0 + (x1 - x0) * t + rng.uniform(-4.5, 4.5), 1.5 + width * 1.3, 38.5 - width * 1.3);
    cairo_line_to(cr, x, y0 + (y1 - y0) * t + rng.uniform(-1.5, 1.5));
  }
  cairo_line_to(cr, x1, y1);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  setColour(cr, hex(0x4fc8ff), alpha * 0.55);
  cairo_set_line_width(cr, width * 2.6);
  // The wide translucent blue glow goes down first, and the thin pale core is stroked over it
  // along the same path.
  cairo_stroke_preserve(cr);
  setColour(cr, hex(0xeaffff), alpha);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

}  // namespace

void drawThunder(cairo_t* cr, int step) {
  // The seed depends only on the step. Bolts draw from rng before the sparks do, so changing the
  // bolt code moves the sparks too.
  Rng rng(1000 + step * 37);
  if (step <= 8) {
    // The black drop crackles: sparks grow round it and die away.
    double level = step == 0 ? 0 : std::sin(step / 9.0 * M_PI);
    drawBlackDrop(cr, level * 0.6);
    int arcs = step == 0 ? 0 : 1 + static_cast<int>(level * 3);
    for (int i = 0; i < arcs; ++i) {
      double a = rng.uniform(0, 2 * M_PI), b = a + rng.uniform(0.8, 1.6);
      bolt(cr, rng, kCx + 17 * std::cos(a), 18.5 + 16 * std::sin(a), kCx + 17 * std::cos(b),
           18.5 + 16 * std::sin(b), 0.9, 0.5 + 0.5 * level);
    }
    return;
  }
  int t = step - 9;  // 0..10: the bolt hits, flashes and fades
  // Full glow while t is below 4, then it drops by 0.15 per step, reaching 0 by t = 10.
  drawBlackDrop(cr, t < 4 ? 1.0 : std::max(0.0, 1.0 - (t - 3) * 0.15));
  if (t <= 3) {
    double w = t == 0 ? 1.2 : t == 1 ? 3.0 : t == 2 ? 2.4 : 1.4;
    // The main bolt comes down from the top to just above the centre. From t = 1 a thinner branch
    // forks off, alternating right and left with the parity of t.
    bolt(cr, rng, kCx + rng.uniform(-3, 3), 0, kCx, 17, w, 1.0);
    if (t >= 1) bolt(cr, rng, kCx, 10, kCx + (t % 2 ? 12 : -12), 26, w * 0.5, 0.8);
  }
  if (t >= 1 && t <= 4) {
    double f = t == 1 ? 0.75 : t == 2 ? 0.9 : t == 3 ? 0.5 : 0.2;
    cairo_pattern_t* g = cairo_pattern_create_radial(kCx, 18, 0, kCx, 18, 22);
    addStop(g, 0, {1, 1, 1}, f);
    addStop(g, 0.6, hex(0xa8ecff), f * 0.5);
    addStop(g, 1, hex(0xa8ecff), 0);
    cairo_rectangle(cr, 0, 0, kCellW, kCellH);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
  }
  if (t >= 3) {
    // Sparks fly out and fade.
    double k = (t - 2) / 8.0;
    for (int i = 0; i < 7; ++i) {
      double a = rng.uniform(0, 2 * M_PI), d = 8 + k * 14;
      double x = kCx + d * std::cos(a), y = 18 + d * std::sin(a) * 0.9;
      if (x < 2 || x > 38 || y < 2 || y > 36) continue;
      glint(cr, x, y, 3.0 * (1.2 - k), 0.9 * (1.0 - k * 0.9));
    }
  }
}

void drawCutDrop(cairo_t* cr, int step) {
  // Step 0 shows the whole struck drop and step 2 the black drop; the remaining steps show the
  // split drop.
  if (step == 0) {
    drawStruckDrop(cr);
    return;
  }
  if (step == 2) {
    drawBlackDrop(cr, 0);
    return;
  }
  // The drop falls apart along the cut, black showing inside.
  for (int half = 0; half < 2; ++half) {
    cairo_save(cr);
    double dx = half ? 1.5 : -1.5, dy = half ? 1.0 : 0.0;
    // The two clip regions lie on either side of a band about 6 pixels wide running from lower
    // left to upper right. The halves are then nudged apart, the upper one left and the lower one
    // right and down.
    cairo_move_to(cr, -2, half ? 22 : 16);
    cairo_line_to(cr, 42, half ? 14 : 8);
    cairo_line_to(cr, 42, half ? 40 : -2);
    cairo_line_to(cr, -2, half ? 40 : -2);
    cairo_close_path(cr);
    cairo_clip(cr);
    cairo_translate(cr, dx, dy);
    drawStruckDrop(cr);
    cairo_restore(cr);
  }
  // The white line runs inside the gap between the halves.
  cairo_move_to(cr, 2, 19);
  cairo_line_to(cr, 38, 11);
  setColour(cr, {1, 1, 1}, 0.85);
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
}

void drawScissors(cairo_t* cr, int step) {
  // Opening of the blades and where the pivot sits, step by step: open,
  // closing, snip, opening again, leaving.
  const double open[] = {0.6, 0.34, 0.04, 0.32, 0.55};
  const double px[] = {14.5, 15.2, 16, 16.8, 17.6};
  const double py[] = {21, 20, 19, 18, 15};
  const double alpha[] = {1, 1, 1, 1, 0.75};
  const double a = alpha[step];
  cairo_save(cr);
  cairo_translate(cr, px[step], py[step]);
  cairo_scale(cr, 1.02, 1.02);
  for (int blade = 0; blade < 2; ++blade) {
    double s = blade ? 1 : -1;
    cairo_save(cr);
    // The blades are turned by ±open/2 about a common -0.2 tilt, so the angle between them equals
    // open: nearly shut (0.04) at the snip.
    cairo_rotate(cr, -0.2 + s * open[step] / 2);
    // Blade: a long tapered steel shape to the right of the pivot.
    cairo_move_to(cr, -2, -2.4 * s);
    cairo_curve_to(cr, 6, -3.8 * s, 13, -3.0 * s, 19.5, 0.3 * s);
    cairo_line_to(cr, 2, 2.2 * s);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, -4, 0, 4);
    addStop(g, 0, hex(0xffffff), a);
    addStop(g, 0.5, hex(0xb7c4d4), a);
    addStop(g, 1, hex(0x5c6878), a);
    fillPattern(cr, g);
    setColour(cr, hex(0x1d2530), a);
    cairo_set_line_width(cr, 0.9);
    cairo_stroke(cr);
    // Handle ring to the left.
    cairo_arc(cr, -7.5, 4.3 * -s, 3.9, 0, 2 * M_PI);
    setColour(cr, hex(0xe2462a), a);
    cairo_set_line_width(cr, 2.8);
    cairo_stroke_preserve(cr);
    setColour(cr, hex(0x5a1208), a);
    cairo_set_line_width(cr, 0.7);
    cairo_stroke(cr);
    cairo_restore(cr);
  }
  cairo_arc(cr, 0, 0, 1.5, 0, 2 * M_PI);
  setColour(cr, hex(0xffe27a), a);
  cairo_fill(cr);
  cairo_restore(cr);
  if (step == 2) {
    glint(cr, 33, 13, 4.5, 1.0);
    glint(cr, 32, 24, 3, 0.8);
  }
}

void drawPointer(cairo_t* cr, double x, double y, double scale, Rgb body) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, scale, scale);
  // An arrow 21.5 wide and 32 tall before scaling, with its tip at the origin, so x, y is the
  // point it aims at.
  auto shape = [cr] {
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, 0, 27);
    cairo_line_to(cr, 7, 21);
    cairo_line_to(cr, 12.5, 32);
    cairo_line_to(cr, 18, 29.5);
    cairo_line_to(cr, 12.5, 18.5);
    cairo_line_to(cr, 21.5, 18);
    cairo_close_path(cr);
  };
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_save(cr);
  // The shadow is the same shape offset by (2, 2.5), stroked and filled in 40% black.
  cairo_translate(cr, 2, 2.5);
  shape();
  setColour(cr, {0, 0, 0}, 0.4);
  cairo_set_line_width(cr, 3);
  cairo_stroke_preserve(cr);
  cairo_fill(cr);
  cairo_restore(cr);
  shape();
  setColour(cr, darken(body, 0.75));
  cairo_set_line_width(cr, 3.2);
  cairo_stroke_preserve(cr);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 14, 30);
  addStop(g, 0, lighten(body, 0.7));
  addStop(g, 0.5, body);
  addStop(g, 1, darken(body, 0.3));
  // The gradient fill covers the inner half of the dark outline. Its preserved path then takes a
  // thin white line down the middle of that outline.
  fillPattern(cr, g);
  setColour(cr, {1, 1, 1}, 0.8);
  cairo_set_line_width(cr, 1.0);
  cairo_stroke(cr);
  cairo_restore(cr);
}

}  // namespace gfx
