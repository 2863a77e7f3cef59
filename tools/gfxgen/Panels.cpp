// The match panels: two scene overlays each, the Board backdrop, the water
// strip and every label and numeral of the match screen.
#include <cmath>
#include <string>

#include "tools/gfxgen/Drops.h"
#include "tools/gfxgen/Pictures.h"
#include "tools/gfxgen/Rects.h"
#include "tools/gfxgen/Scenery.h"

namespace gfx {

namespace {

const Rgb kQuestionPlate = hex(0x0a2440);

// Text inside r, leaving `top` and `bottom` rows free where a neighbour
// shares them.
void label(cairo_t* cr, const Rect& r, const std::string& text, const TextStyle& style, int top = 0,
           int bottom = 0) {
  drawText(cr, text, r.x1, r.y1 + top, r.width(), r.height() - top - bottom, style);
}

// "Round" small over the big result word.
void resultLabel(cairo_t* cr, const Rect& r, const std::string& word, const TextStyle& style, int top,
                 int bottom) {
  constexpr int kRoundRows = 24;
  TextStyle small = style;
  small.outlineWidth = 2.0;
  small.pad = 1;
  label(cr, {r.x1 + 24, r.y1 + top, r.x2 - 24, r.y1 + top + kRoundRows, ""}, "Round", small);
  label(cr, r, word, style, top + kRoundRows - 4, bottom);
}

void drawBackdrop(cairo_t* cr, const SceneLook& look) {
  const Rect& r = panel::kBackdrop;
  // A pale frosted veil: the game lays it at 40% over the round results, which
  // must still read through it.
  cairo_rectangle(cr, r.x1, r.y1, r.width(), r.height());
  setVerticalGradient(cr, r.y1, r.y2,
                      {{0, lighten(look.glass, 0.7), 0.12}, {1, lighten(look.glass, 0.5), 0.2}});
  cairo_fill(cr);
  // Diagonal sheen bands, so the rolling curtain shows its motion.
  cairo_save(cr);
  cairo_rectangle(cr, r.x1, r.y1, r.width(), r.height());
  cairo_clip(cr);
  for (int i = -4; i < 14; ++i) {
    double y = r.y1 + i * 38;
    cairo_move_to(cr, r.x1, y);
    cairo_line_to(cr, r.x2, y - 60);
    cairo_line_to(cr, r.x2, y - 48);
    cairo_line_to(cr, r.x1, y + 12);
    cairo_close_path(cr);
    setColour(cr, lighten(look.glass, 0.9), 0.22);
    cairo_fill(cr);
  }
  // The lowest rows lead the curtain down the well: a bright hem.
  cairo_rectangle(cr, r.x1, r.y2 - 6, r.width(), 6);
  setVerticalGradient(cr, r.y2 - 6, r.y2, {{0, lighten(look.accent, 0.5), 0.2}, {1, lighten(look.accent, 0.3), 0.9}});
  cairo_fill(cr);
  cairo_rectangle(cr, r.x1 + 0.5, r.y1 + 0.5, r.width() - 1, r.height() - 1);
  setColour(cr, look.accent, 0.6);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void drawWaterStrip(cairo_t* cr, const SceneLook& look) {
  const Rect& r = panel::kWaterStrip;
  // Each 2-pixel strip is stretched from the wave to the bottom of the
  // well, from 25 to 350 pixels: foam and a light band on top, then water
  // that deepens only a little, so a low flood still reads as water. The
  // foam fades in over its first rows, so the steps between neighbouring
  // strips do not show as a jagged edge.
  for (int k = 0; k < (r.width()) / 2; ++k) {
    double x = r.x1 + 2 * k;
    double shade = 0.06 * std::sin(k * 0.45) + 0.04 * std::sin(k * 1.7);
    cairo_rectangle(cr, x, r.y1, 2, r.height());
    setVerticalGradient(cr, r.y1, r.y2,
                        {{0, {1, 1, 1}, 0.0},
                         {0.025, {1, 1, 1}, 0.9},
                         {0.05, lighten(look.water, 0.65 + shade), 1.0},
                         {0.12, lighten(look.water, 0.3 + shade), 1.0},
                         {0.5, mix(look.water, hex(0x1a6ad0), 0.3 - shade), 1.0},
                         {1, mix(look.water, hex(0x1450b0), 0.5), 1.0}});
    cairo_fill(cr);
  }
}

void drawWinStar(cairo_t* cr) {
  const Rect& r = panel::kWinStar;
  double cx = r.x1 + r.width() / 2.0, cy = r.y1 + r.height() / 2.0 + 0.5;
  starPath(cr, cx, cy, 11.5, 5.0, 5, 0);
  cairo_pattern_t* g = cairo_pattern_create_radial(cx - 3, cy - 4, 1, cx, cy, 12);
  addStop(g, 0, hex(0xffffe0));
  addStop(g, 0.5, hex(0xffd23a));
  addStop(g, 1, hex(0xd07a00));
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  setColour(cr, hex(0x5a2a00));
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
}

void drawPanelSprites(cairo_t* cr, int firstScene) {
  const SceneLook& look = sceneLook(firstScene);
  drawBackdrop(cr, look);
  drawWaterStrip(cr, look);

  TextStyle gold = goldLabel();
  TextStyle small = goldLabel();
  small.outlineWidth = 2.0;
  label(cr, panel::kLoading, "Loading...", gold);
  label(cr, panel::kScoreLeft, "SCORE", small);
  label(cr, panel::kScoreRight, "SCORE", small);
  label(cr, panel::kTopLabel, "NEXT", small);
  label(cr, panel::kLevelLabel, "LEVEL", small, 0, 1);
  // Capitals filling the small emblem: the script's lower case read as a smudge.
  TextStyle vs = goldLabel();
  vs.top = hex(0xffffff);
  vs.bottom = hex(0xff5a3a);
  vs.outline = hex(0x2a0606);
  vs.outlineWidth = 1.8;
  vs.shadow = 0;
  vs.pad = 0;
  vs.squeeze = true;
  vs.widen = true;
  label(cr, panel::kEmblem, "VS", vs);

  TextStyle digits = goldLabel();
  digits.outlineWidth = 2.0;
  digits.shadow = 0;  // a shadow's margin would leave gaps between the figures of a number
  digits.pad = 0.5;
  digits.squeeze = true;  // one height for all ten, each figure as wide as its column
  digits.widen = true;
  digits.baseline = true;
  for (int d = 0; d < 10; ++d) label(cr, panel::bigDigit(d), std::to_string(d), digits, 0, 1);
  drawWinStar(cr);

  // Results, shown over the well of the side they describe: true of either
  // player. The two labels share rows 510 and 511, which stay empty.
  TextStyle won = goldLabel();
  won.font = "Leckerli One";
  won.gloss = 0.4;
  won.pad = 3;
  TextStyle lost = won;
  lost.top = hex(0xe8f0ff);
  lost.bottom = hex(0x7a94e0);
  lost.outline = hex(0x0c1030);
  resultLabel(cr, panel::kRoundWon, "won!", won, 2, 0);
  resultLabel(cr, panel::kRoundLost, "lost", lost, 0, 2);

  // The labels that flash over the wells are drawn faded in and out over
  // busy water: saturated warm fills with no white shine, a dark outline.
  TextStyle chain = goldLabel();
  chain.font = "Leckerli One";
  chain.top = hex(0xffe05a);
  chain.bottom = hex(0xff9a1e);
  chain.outline = hex(0x2a0c00);
  chain.outlineWidth = 3.5;
  label(cr, panel::kChain2, "Chain x2!", chain);
  TextStyle big = chain;
  big.top = hex(0xffb4dc);
  big.bottom = hex(0xff5090);
  big.outline = hex(0x2a0018);
  label(cr, panel::kChain3, "Super\nChain!", big, 1, 1);

  TextStyle pause = iceLabel();
  pause.font = "Leckerli One";
  pause.gloss = 0.4;
  label(cr, panel::kPause, "Pause", pause);
  TextStyle replay = pause;
  replay.gloss = 0;
  replay.outlineWidth = 3;
  label(cr, panel::kReplayLabel, "Replay", replay);

  // Warm figures with a heavy outline: they stand over cool, busy wells.
  TextStyle count = chain;
  count.top = hex(0xffe060);
  count.bottom = hex(0xffa020);
  count.outlineWidth = 4.5;
  count.shadow = 0.6;
  for (int n = 1; n <= 3; ++n) label(cr, panel::kCountdown[n], std::to_string(n), count);
  TextStyle go = count;
  go.top = hex(0xffc840);
  go.bottom = hex(0xff7a14);
  go.outline = hex(0x2a0600);
  go.outlineWidth = 4;
  label(cr, panel::kCountdown[0], "Go!", go, 1);

  {
    // An opaque plate of its own: the question shows over a busy match
    // screen. It opens at the bottom onto the answers' plate.
    const Rect& q = panel::kQuestion;
    const double r = 12;
    cairo_move_to(cr, q.x1, q.y2);
    cairo_arc(cr, q.x1 + r, q.y1 + r, r, M_PI, 1.5 * M_PI);
    cairo_arc(cr, q.x2 - r, q.y1 + r, r, 1.5 * M_PI, 2 * M_PI);
    cairo_line_to(cr, q.x2, q.y2);
    cairo_close_path(cr);
    setColour(cr, kQuestionPlate);
    cairo_fill(cr);
    drawText(cr, "Play again?", q.x1 + 8, q.y1 + 3, q.width() - 16, q.height() - 6, gold);
  }
  TextStyle yes = whiteButton();
  TextStyle no = whiteButton();
  cairo_save(cr);
  // The answers sit on the same plate, which the game lays under them from
  // a column of the first answer's backing.
  const Rect& a = panel::kAnswerRematch;
  const Rect& b = panel::kAnswerEnd;
  for (const Rect* answer : {&a, &b}) {
    cairo_rectangle(cr, answer->x1, answer->y1, answer->width(), answer->height());
    setColour(cr, kQuestionPlate);
    cairo_fill(cr);
  }
  glossyPlate(cr, a.x1 + 5, a.y1 + 2, a.width() - 10, a.height() - 4, hex(0x2aa44a), hex(0xd8ffd0));
  glossyPlate(cr, b.x1 + 5, b.y1 + 2, b.width() - 10, b.height() - 4, hex(0xc83a3a), hex(0xffd8d0));
  cairo_restore(cr);
  yes.pad = 6;
  no.pad = 6;
  label(cr, a, "Yes", yes);
  label(cr, b, "No", no);
}

}  // namespace

Image makePanel(int p) {
  Image image(kPanelSize.width, kPanelSize.height);
  for (int half = 0; half < 2; ++half) {
    Ctx cr(image);
    const Rect& r = half ? panel::kOverlayOdd : panel::kOverlayEven;
    cairo_rectangle(cr, r.x1, r.y1, r.width(), r.height());
    cairo_clip(cr);
    cairo_translate(cr, r.x1, r.y1);
    drawOverlay(cr, 2 * p + half);
  }
  Ctx cr(image);
  drawPanelSprites(cr, 2 * p);
  return image;
}

Image makeTile(int scene) {
  Image image(kTileSize.width, kTileSize.height);
  paintTile(image, scene);
  return image;
}

}  // namespace gfx
