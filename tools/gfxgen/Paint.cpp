/*
 * Provides the shared painting helpers: colours built from 0xRRGGBB values, a seeded xorshift
 * generator, hashed lattice noise that tiles, rounded, star and plate shapes, and text fitted into
 * boxes. drawText lays the text out once at a probe size of 100 to measure it, derives the final
 * size from the box, then lays it out again to draw. It draws, in order, a shadow, an outline, a
 * rim, a gradient fill and a gloss. The style functions return presets that callers change field
 * by field before drawing.
 */
#include "tools/gfxgen/Paint.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

namespace gfx {

Rgb hex(uint32_t rgb) {
  // The bits above the low 24 are ignored, and each byte is mapped to the range 0..1.
  return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0};
}

Rgb mix(Rgb a, Rgb b, double t) {
  // The blend is linear: t 0 gives a and t 1 gives b. t is not clamped.
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb lighten(Rgb c, double t) { return mix(c, {1, 1, 1}, t); }
Rgb darken(Rgb c, double t) { return mix(c, {0, 0, 0}, t); }

void setColour(cairo_t* cr, Rgb c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

void addStop(cairo_pattern_t* p, double offset, Rgb c, double alpha) {
  cairo_pattern_add_color_stop_rgba(p, offset, c.r, c.g, c.b, alpha);
}

void setVerticalGradient(cairo_t* cr, double y0, double y1, std::initializer_list<GradientStop> stops) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
  for (const GradientStop& s : stops) addStop(g, s.offset, s.colour, s.alpha);
  cairo_set_source(cr, g);
  cairo_pattern_destroy(g);  // the context keeps its own reference
}

// Xorshift stays at zero forever once its state is zero, so a zero state is replaced with a
// nonzero one.
Rng::Rng(uint32_t seed) : state_(seed * 2654435761u ^ 0x9e3779b9u) {
  if (state_ == 0) state_ = 0x9e3779b9u;
  // Small seeds start in a poor corner of the sequence: step past it.
  for (int i = 0; i < 8; ++i) next();
}

uint32_t Rng::next() {
  // Xorshift32 with shifts 13, 17 and 5. From a nonzero state it never produces zero.
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return state_;
}

// next() % 1000001 gives one of 1,000,001 levels, so both ends of the range can come out. For
// example, uniform(1, 5) can return exactly 1 or exactly 5.
double Rng::uniform(double lo, double hi) { return lo + (hi - lo) * (next() % 1000001) / 1000000.0; }

namespace {

double lattice(int x, int y, uint32_t seed) {
  // Unsigned multiplication wraps around, so negative coordinates hash without trouble. The low 16
  // bits are scaled to the range 0..1.
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return (h & 0xffff) / 65535.0;
}

// Smoothstep: it maps 0, 0.5 and 1 to themselves, with zero slope at both ends.
double smooth(double t) { return t * t * (3 - 2 * t); }

}  // namespace

double hash01(int x, int y, uint32_t seed) { return lattice(x, y, seed); }

double periodicNoise(double x, double y, int period, uint32_t seed) {
  int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  double fx = smooth(x - x0), fy = smooth(y - y0);
  auto at = [&](int ix, int iy) {
    // Wrapping the lattice indices makes the noise repeat every `period` units. The double modulo
    // handles negative values; for example, -1 with period 8 becomes 7.
    ix = ((ix % period) + period) % period;
    iy = ((iy % period) + period) % period;
    return lattice(ix, iy, seed);
  };
  double a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * fx;
  double b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * fx;
  return a + (b - a) * fy;
}

// Each octave doubles both frequency and period, so every octave still tiles over the same span.
// Each octave also halves the amplitude and moves the seed on by 7919. Dividing by the sum of the
// amplitudes (0.875 for 3 octaves) keeps the result in the range 0..1.
double periodicFbm(double x, double y, int period, int octaves, uint32_t seed) {
  double sum = 0, amp = 0.5, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * periodicNoise(x, y, period, seed + o * 7919u);
    norm += amp;
    x *= 2;
    y *= 2;
    period *= 2;
    amp *= 0.5;
  }
  return sum / norm;
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // The radius is clamped to half the width and half the height, so passing h/2 gives a pill
  // shape. The new sub-path stops a stray line being drawn from the current point.
  r = std::min({r, w / 2, h / 2});
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void messagePanel(cairo_t* cr, double x, double y, double w, double h, double opacity) {
  roundedRect(cr, x, y, w, h, 16);
  setColour(cr, hex(0x040c1c), opacity);
  cairo_fill_preserve(cr);
  setColour(cr, hex(0xffd36a), 0.8);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double turn) {
  cairo_new_sub_path(cr);
  // The path has 2×points vertices that alternate between the outer and inner radius, starting
  // straight up and rotated by `turn`. Five points give a step of 36° between vertices.
  for (int i = 0; i < points * 2; ++i) {
    double a = turn - M_PI / 2 + i * M_PI / points;
    double r = (i % 2) ? inner : outer;
    cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
  }
  cairo_close_path(cr);
}

void glossyPlate(cairo_t* cr, double x, double y, double w, double h, Rgb base, Rgb rim, double rimWidth) {
  // With a radius of half the height, the plate has round ends. The plate is built in three
  // layers: a shadow offset by (1, 2), a gradient body with its rim, and a highlight over the
  // upper 38%.
  double r = h / 2;
  // Soft drop shadow under the plate.
  roundedRect(cr, x + 1, y + 2, w - 1, h - 2, r);
  setColour(cr, {0, 0, 0}, 0.35);
  cairo_fill(cr);
  roundedRect(cr, x + 0.5, y + 0.5, w - 2, h - 3, r);
  setVerticalGradient(cr, y, y + h,
                      {{0, lighten(base, 0.35)}, {0.5, base}, {1, darken(base, 0.45)}});
  cairo_fill_preserve(cr);
  setColour(cr, rim);
  cairo_set_line_width(cr, rimWidth);
  cairo_stroke(cr);
  // Highlight across the upper half.
  roundedRect(cr, x + r * 0.5, y + 2, w - r - 2, h * 0.38, h * 0.19);
  setVerticalGradient(cr, y + 2, y + 2 + h * 0.38, {{0, {1, 1, 1}, 0.55}, {1, {1, 1, 1}, 0.05}});
  cairo_fill(cr);
}

namespace {

PangoLayout* makeLayout(cairo_t* cr, const std::string& text, const char* font, double size) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  // No hinting, so glyph shapes do not depend on the machine's settings.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  pango_cairo_context_set_font_options(pango_layout_get_context(layout), options);
  cairo_font_options_destroy(options);
  // This call is needed so that the layout picks up the new font options.
  pango_layout_context_changed(layout);
  PangoFontDescription* desc = pango_font_description_from_string(font);
  pango_font_description_set_absolute_size(desc, size * PANGO_SCALE);
  pango_layout_set_font_description(layout, desc);
  pango_font_description_free(desc);
  pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
  pango_layout_set_spacing(layout, static_cast<int>(-size * 0.18 * PANGO_SCALE));
  pango_layout_set_text(layout, text.c_str(), -1);
  return layout;
}

}  // namespace

void drawText(cairo_t* cr, const std::string& text, double x, double y, double w, double h,
              const TextStyle& style) {
  const double probe = 100;
  PangoLayout* layout = makeLayout(cr, text, style.font, probe);
  PangoRectangle ink, logical;
  pango_layout_get_extents(layout, &ink, &logical);
  g_object_unref(layout);
  double inkW = ink.width / double(PANGO_SCALE), inkH = ink.height / double(PANGO_SCALE);
  // The margin covers the pad, the outline and the rim, plus room for the shadow's offset.
  double margin = style.pad + style.outlineWidth + style.rimWidth + (style.shadow > 0 ? 1.5 : 0);
  double scaleW = (w - 2 * margin) / inkW, scaleH = (h - 2 * margin) / inkH;
  // The size fits the box, capped at maxSize. For example, if the ink at size 100 measures 400×80
  // and the inner box is 290×80, scaleW is 0.725 and scaleH is 1. Fitting both gives size 72.5.
  // With `squeeze`, the height alone gives size 100, and `narrow` becomes 0.725 to compress the
  // text horizontally. `widen` also lets `narrow` exceed 1.
  double size = std::min(style.maxSize, probe * (style.squeeze ? scaleH : std::min(scaleW, scaleH)));
  double narrow = 1.0;
  if (style.squeeze) narrow = style.widen ? scaleW * probe / size : std::min(1.0, scaleW * probe / size);

  // The text is laid out again at the final size, so that placement uses that size's real extents.
  layout = makeLayout(cr, text, style.font, size);
  pango_layout_get_extents(layout, &ink, &logical);
  double ix = ink.x / double(PANGO_SCALE), iy = ink.y / double(PANGO_SCALE);
  inkW = ink.width / double(PANGO_SCALE);
  inkH = ink.height / double(PANGO_SCALE);
  // `align` sets the horizontal position in the inner box: 0 is left, 0.5 centre and 1 right.
  // Subtracting the ink's x offset puts the visible glyphs, not the layout origin, at that spot.
  double ox = x + margin + (w - 2 * margin - inkW) * style.align - ix;
  double oy = y + (h - inkH) / 2 - iy - (style.shadow > 0 ? 0.75 : 0);
  // Centring on the logical box, not the ink, puts lines with and without descenders at the same
  // height.
  if (style.baseline) {
    double ly = logical.y / double(PANGO_SCALE), lh = logical.height / double(PANGO_SCALE);
    oy = y + (h - lh) / 2 - ly;
  }

  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  if (narrow != 1.0) {
    // Narrow (or widen) about the box's centre line.
    cairo_translate(cr, x + w / 2, 0);
    cairo_scale(cr, narrow, 1);
    cairo_translate(cr, -(x + w / 2), 0);
    // While narrowing, `align` is ignored and the ink is centred in the box.
    ox = x + w / 2 - inkW / 2 - ix;
  }
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  if (style.shadow > 0) {
    cairo_move_to(cr, ox + 1.2, oy + 1.8);
    pango_cairo_layout_path(cr, layout);
    setColour(cr, {0, 0, 0}, style.shadow);
    cairo_set_line_width(cr, style.outlineWidth * 2);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
  }
  cairo_move_to(cr, ox, oy);
  pango_cairo_layout_path(cr, layout);
  if (style.outlineWidth > 0) {
    setColour(cr, style.outline);
    // A stroke straddles the path, so this outline reaches outlineWidth + rimWidth beyond the
    // glyph edge. The narrower rim stroke is drawn over its inner part, and the fill then covers
    // the half that lies inside the glyphs.
    cairo_set_line_width(cr, (style.outlineWidth + style.rimWidth) * 2);
    cairo_stroke_preserve(cr);
  }
  if (style.rimWidth > 0) {
    setColour(cr, style.rim);
    cairo_set_line_width(cr, style.rimWidth * 2);
    cairo_stroke_preserve(cr);
  }
  // The gradient spans only the ink height. Its middle stop, at 0.55, is already 70% of the way to
  // the bottom colour.
  setVerticalGradient(cr, oy + iy, oy + iy + inkH,
                      {{0, style.top}, {0.55, mix(style.top, style.bottom, 0.7)}, {1, style.bottom}});
  cairo_fill(cr);
  if (style.gloss > 0) {
    cairo_move_to(cr, ox, oy);
    pango_cairo_layout_path(cr, layout);
    // The clip to the glyph shapes stays in force until the restore. The gloss therefore fills
    // only the glyphs' upper 48%, fading to 30% of its starting strength.
    cairo_clip(cr);
    double top = oy + iy, mid = oy + iy + inkH * 0.48;
    cairo_rectangle(cr, x, top - 2, w, mid - top + 2);
    setVerticalGradient(cr, top, mid,
                        {{0, {1, 1, 1}, style.gloss}, {1, {1, 1, 1}, style.gloss * 0.3}});
    cairo_fill(cr);
  }
  cairo_restore(cr);
  g_object_unref(layout);
}

TextStyle goldLabel() {
  // Only the outline and the pad are changed here; the colours and font are TextStyle's defaults.
  TextStyle s;
  s.outlineWidth = 2.0;
  s.pad = 0.5;
  return s;
}

TextStyle whiteButton() {
  TextStyle s;
  s.top = {1, 1, 1};
  s.bottom = hex(0xbfe8ff);
  s.outline = hex(0x0b2340);
  return s;
}

TextStyle messageText(double size) {
  TextStyle s = whiteButton();
  s.font = "Dosis SemiBold";
  s.outlineWidth = 1.2;
  s.shadow = 0.3;
  s.maxSize = size;
  return s;
}

void screenTitleTab(cairo_t* cr, const Rect& r, const std::string& title) {
  TextStyle style = goldLabel();
  style.top = hex(0xfff4d0);
  style.bottom = hex(0xffc040);
  // The tab is inset 20 pixels on each side of `r`, and the title is inset 6 pixels further within
  // it.
  roundedRect(cr, r.x1 + 20.5, r.y1 + 1.5, r.width() - 41, r.height() - 3, 8);
  setVerticalGradient(cr, r.y1, r.y2, {{0, hex(0x14406a)}, {1, hex(0x08203c)}});
  cairo_fill_preserve(cr);
  setColour(cr, hex(0xffd36a));
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  drawText(cr, title, r.x1 + 26, r.y1 + 2, r.width() - 52, r.height() - 4, style);
}

TextStyle smallLabel() {
  TextStyle s = whiteButton();
  s.outlineWidth = 1.2;
  s.shadow = 0;
  s.pad = 0.2;
  s.font = "Dosis Bold";
  // Squeeze fits the text to the box height and compresses it sideways. Baseline centring keeps
  // labels of different text in line with each other.
  s.squeeze = true;
  s.baseline = true;
  return s;
}

TextStyle iceLabel() {
  TextStyle s;
  s.top = hex(0xf4fdff);
  s.bottom = hex(0x5fd2ff);
  s.outline = hex(0x082038);
  return s;
}

}  // namespace gfx
