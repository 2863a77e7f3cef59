// The menu sprite sheet: title, buttons, labels, sliders, scenery pictures
// and the game-type pictures of the three menu screens.
#include <array>
#include <cmath>
#include <functional>
#include <string>

#include "tools/gfxgen/Drops.h"
#include "tools/gfxgen/Pictures.h"
#include "tools/gfxgen/Rects.h"
#include "tools/gfxgen/Scenery.h"

namespace gfx {

namespace {

// Scoped clip to a rectangle, so nothing spills into a neighbour.
class Clip {
 public:
  Clip(cairo_t* cr, const Rect& r) : cr_(cr) {
    cairo_save(cr);
    cairo_rectangle(cr, r.x1, r.y1, r.width(), r.height());
    cairo_clip(cr);
  }
  ~Clip() { cairo_restore(cr_); }
  Clip(const Clip&) = delete;
  Clip& operator=(const Clip&) = delete;

 private:
  cairo_t* cr_;
};

void text(cairo_t* cr, const Rect& r, const std::string& s, const TextStyle& style) {
  drawText(cr, s, r.x1, r.y1, r.width(), r.height(), style);
}

// Every caption has the same size, a few rows clear of its plate's rim.
constexpr double kCaptionSize = 19;

// A button plate with its caption; `inset` columns stay clear on either side
// where the game places buttons edge to edge.
void button(cairo_t* cr, const Rect& r, const std::string& s, Rgb base, Rgb rim, int inset = 0,
            double rimWidth = 1.5) {
  Clip clip(cr, r);
  const double x = r.x1 + 1 + inset, w = r.width() - 1 - 2 * inset;
  glossyPlate(cr, x, r.y1 + 0.5, w, r.height() - 0.5, base, rim, rimWidth);
  TextStyle style = whiteButton();
  style.pad = 0;
  style.outlineWidth = 1.8;
  style.shadow = 0;
  style.maxSize = kCaptionSize;
  style.baseline = true;
  drawText(cr, s, x + r.height() * 0.4, r.y1 + 0.5, w - r.height() * 0.8, r.height() - 3, style);
}

void drawTitle(cairo_t* cr) {
  TextStyle title = goldLabel();
  title.font = "Leckerli One";
  title.outlineWidth = 3;
  title.rimWidth = 1.6;
  title.rim = hex(0xfff0b0);
  title.gloss = 0.45;
  title.maxSize = 70;
  title.baseline = true;
  title.top = hex(0xfffbe8);
  title.bottom = hex(0xffb21a);
  title.outline = hex(0x1a0c30);
  // The menu bounces the two halves out of step: the whole word on the left,
  // the drops on the right, so neither half is a piece of a word.
  {
    const Rect& r = crops::kTitleLeft;
    Clip clip(cr, r);
    title.align = 1;
    drawText(cr, "Vessa", r.x1 + 6, r.y1 - 4, r.width() - 8, r.height() + 4, title);
  }
  {
    const Rect& r = crops::kTitleRight;
    Clip clip(cr, r);
    cairo_save(cr);
    cairo_translate(cr, r.x1 + 22, r.y1 + 8);
    cairo_scale(cr, 1.3, 1.3);
    drawJelly(cr, 2, 0);
    cairo_restore(cr);
    const int colours[] = {0, 3, 1};
    for (int i = 0; i < 3; ++i) {
      cairo_save(cr);
      cairo_translate(cr, r.x1 + 84 + i * 44, r.y1 + 22 + (i % 2) * 6);
      drawOrb(cr, colours[i], i == 1 ? 2 : 0);
      cairo_restore(cr);
    }
  }
}

// The size of the corner line's letters and figures.
constexpr double kCornerSize = 12;

void drawSmallDigits(cairo_t* cr) {
  TextStyle s = smallLabel();
  s.maxSize = kCornerSize;
  for (int d = 0; d < 10; ++d) {
    Rect r = crops::smallDigit(d);
    // Neighbours share a column edge: keep a pixel free on the right.
    text(cr, {r.x1, r.y1, r.x2 - 1, r.y2, ""}, std::to_string(d), s);
  }
  TextStyle hint = s;
  hint.align = 0;
  text(cr, crops::kReplayHint, "R: watch the last match again", hint);
  // The corner line reads "© Vessa 2026" in one size: the game sets the
  // year's digits from x 570, a space after this label's right end.
  TextStyle corner = hint;
  corner.align = 1;
  const Rect& c = crops::kCornerLabel;
  text(cr, {c.x1, c.y1, c.x2 - 8, c.y2, ""}, "\u00a9 Vessa", corner);
}

void drawArrow(cairo_t* cr, const Rect& r, bool right) {
  Clip clip(cr, r);
  double cx = r.x1 + r.width() / 2.0, cy = r.y1 + r.height() / 2.0;
  cairo_arc(cr, cx + 1, cy + 2, 17, 0, 2 * M_PI);
  setColour(cr, {0, 0, 0}, 0.35);
  cairo_fill(cr);
  cairo_arc(cr, cx, cy, 17, 0, 2 * M_PI);
  setVerticalGradient(cr, cy - 17, cy + 17,
                      {{0, hex(0x7ee8ff)}, {0.5, hex(0x1c8fc0)}, {1, hex(0x0a3a66)}});
  cairo_fill_preserve(cr);
  setColour(cr, hex(0xffe08a));
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  double s = right ? 1 : -1;
  cairo_move_to(cr, cx + s * 9, cy);
  cairo_line_to(cr, cx - s * 6, cy - 10);
  cairo_line_to(cr, cx - s * 6, cy + 10);
  cairo_close_path(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  setColour(cr, hex(0x0b2340));
  cairo_set_line_width(cr, 3);
  cairo_stroke_preserve(cr);
  setColour(cr, {1, 1, 1});
  cairo_fill(cr);
  cairo_save(cr);
  cairo_scale(cr, 1, 0.5);
  cairo_arc(cr, cx, (cy - 8) * 2, 11, 0, 2 * M_PI);
  cairo_restore(cr);
  setColour(cr, {1, 1, 1}, 0.25);
  cairo_fill(cr);
}

void roundButton(cairo_t* cr, double cx, double cy, double r, const char* sign) {
  cairo_arc(cr, cx + 0.5, cy + 1.5, r, 0, 2 * M_PI);
  setColour(cr, {0, 0, 0}, 0.35);
  cairo_fill(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  setVerticalGradient(cr, cy - r, cy + r,
                      {{0, hex(0xffe58a)}, {0.5, hex(0xf0a020)}, {1, hex(0x8a4a00)}});
  cairo_fill_preserve(cr);
  setColour(cr, hex(0x3a1a00));
  cairo_set_line_width(cr, 1.4);
  cairo_stroke(cr);
  TextStyle s = whiteButton();
  s.outlineWidth = 1.6;
  s.shadow = 0;
  s.outline = hex(0x3a1a00);
  drawText(cr, sign, cx - r * 0.75, cy - r * 0.75, r * 1.5, r * 1.5, s);
}

void drawSlider(cairo_t* cr) {
  const Rect& r = crops::kSliderTrack;
  Clip clip(cr, r);
  // The level bar lands at x 31 .. 158, y 6 .. 26 of the track.
  roundedRect(cr, r.x1 + 28, r.y1 + 3, 134, 26, 7);
  setColour(cr, hex(0x06121e), 0.85);
  cairo_fill_preserve(cr);
  setColour(cr, hex(0xffd36a));
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  for (int i = 1; i < 14; ++i) {
    cairo_rectangle(cr, r.x1 + 31 + i * 9, r.y1 + 8, 1, 16);
    setColour(cr, {1, 1, 1}, 0.12);
    cairo_fill(cr);
  }
  roundButton(cr, r.x1 + 16.5, r.y1 + 14, 11, "\u2212");
  roundButton(cr, r.x1 + 171.5, r.y1 + 13, 11.5, "+");
}

void drawLevelBar(cairo_t* cr) {
  // Drawn opaque by the game, so every pixel is solid.
  const Rect& r = crops::kLevelBar;
  cairo_rectangle(cr, r.x1, r.y1, r.width(), r.height());
  cairo_pattern_t* g = cairo_pattern_create_linear(r.x1, 0, r.x2, 0);
  addStop(g, 0, hex(0x2ad05a));
  addStop(g, 0.55, hex(0xf4d42a));
  addStop(g, 1, hex(0xff5a2a));
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  cairo_rectangle(cr, r.x1, r.y1, r.width(), r.height());
  setVerticalGradient(cr, r.y1, r.y2,
                      {{0, {1, 1, 1}, 0.45}, {0.45, {1, 1, 1}, 0.0}, {1, {0, 0, 0}, 0.35}});
  cairo_fill(cr);
  for (int i = 1; i <= 14; ++i) {
    cairo_rectangle(cr, r.x1 + i * 9 - 1, r.y1, 1, r.height());
    setColour(cr, {0, 0, 0}, 0.35);
    cairo_fill(cr);
  }
}

void drawThumbnails(cairo_t* cr) {
  for (int s = 0; s < kScenes; ++s) {
    Rect r = crops::thumbnail(s);
    Image preview = makeSceneryPreview(s);
    Clip clip(cr, r);
    cairo_save(cr);
    cairo_translate(cr, r.x1, r.y1);
    cairo_scale(cr, r.width() / 640.0, r.height() / 480.0);
    cairo_set_source_surface(cr, preview.surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_rectangle(cr, r.x1 + 1, r.y1 + 1, r.width() - 2, r.height() - 2);
    setColour(cr, hex(0xffd36a));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    TextStyle name = whiteButton();
    name.outlineWidth = 1.6;
    name.shadow = 0.5;
    text(cr, {r.x1 + 4, r.y2 - 20, r.x2 - 4, r.y2 - 2, ""}, sceneLook(s).name, name);
  }
  // Random scenery: the six scenes as a mosaic behind a big question mark.
  const Rect& q = crops::kRandomScenery;
  Clip clip(cr, q);
  for (int s = 0; s < kScenes; ++s) {
    Image preview = makeSceneryPreview(s);
    double w = q.width() / 3.0, h = q.height() / 2.0;
    cairo_save(cr);
    cairo_rectangle(cr, q.x1 + (s % 3) * w, q.y1 + (s / 3) * h, w, h);
    cairo_clip(cr);
    cairo_translate(cr, q.x1 + (s % 3) * w, q.y1 + (s / 3) * h);
    cairo_scale(cr, w / 300.0, h / 240.0);
    cairo_set_source_surface(cr, preview.surface(), -10, -200);
    cairo_paint_with_alpha(cr, 0.8);
    cairo_restore(cr);
  }
  cairo_rectangle(cr, q.x1 + 1, q.y1 + 1, q.width() - 2, q.height() - 2);
  setColour(cr, hex(0xffd36a));
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  TextStyle big = goldLabel();
  big.font = "Leckerli One";
  big.outlineWidth = 4;
  text(cr, {q.x1 + 30, q.y1 + 6, q.x2 - 30, q.y2 - 18, ""}, "?", big);
  TextStyle name = whiteButton();
  name.outlineWidth = 1.6;
  text(cr, {q.x1 + 4, q.y2 - 20, q.x2 - 4, q.y2 - 2, ""}, "Surprise me", name);
}

// A small well with drops, the backdrop of each game-type picture.
void miniWell(cairo_t* cr, const Rect& r) {
  roundedRect(cr, r.x1 + 1, r.y1 + 1, r.width() - 2, r.height() - 2, 8);
  setVerticalGradient(cr, r.y1, r.y2, {{0, hex(0x10385a), 0.95}, {1, hex(0x04121e), 0.95}});
  cairo_fill_preserve(cr);
  setColour(cr, hex(0xffd36a));
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
}

void dropAt(cairo_t* cr, double x, double y, double scale, const std::function<void()>& draw) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, scale, scale);
  draw();
  cairo_restore(cr);
}

void plusSign(cairo_t* cr, double x, double y, const char* s) {
  TextStyle t = goldLabel();
  t.outlineWidth = 2;
  drawText(cr, s, x - 10, y - 10, 20, 20, t);
}

void burstRays(cairo_t* cr, double x, double y, double r) {
  for (int i = 0; i < 10; ++i) {
    double a = i * M_PI / 5;
    cairo_move_to(cr, x + r * 0.45 * std::cos(a), y + r * 0.45 * std::sin(a));
    cairo_line_to(cr, x + r * std::cos(a), y + r * std::sin(a));
  }
  setColour(cr, hex(0xfff2a0), 0.9);
  cairo_set_line_width(cr, 2);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
}

void glintAt(cairo_t* cr, double x, double y, double size) {
  starPath(cr, x, y, size, size * 0.2, 4, 0);
  setColour(cr, {1, 1, 1}, 0.95);
  cairo_fill(cr);
}

void drawGameTypePictures(cairo_t* cr) {
  // One size for the three captions, large enough to read at 70%.
  TextStyle caption = whiteButton();
  caption.outlineWidth = 1.8;
  caption.shadow = 0.4;
  caption.maxSize = 16;
  caption.baseline = true;
  {
    // Classic: four of a colour touching clear; your clears rain black drops.
    const Rect& r = crops::kGameTypePictures[0];
    Clip clip(cr, r);
    miniWell(cr, r);
    const double s = 0.62;
    // The green group glows: it is about to burst.
    roundedRect(cr, r.x1 + 4, r.y1 + 29, 56, 49, 10);
    cairo_pattern_t* halo = cairo_pattern_create_radial(r.x1 + 32, r.y1 + 54, 4, r.x1 + 32, r.y1 + 54, 36);
    addStop(halo, 0, hex(0xfff6a0), 0.75);
    addStop(halo, 1, hex(0xfff6a0), 0.1);
    cairo_set_source(cr, halo);
    cairo_fill(cr);
    cairo_pattern_destroy(halo);
    const int grid[3][5] = {{-1, -1, 9, -1, 3}, {1, 1, 9, 2, 3}, {1, 1, 2, 2, 0}};
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 5; ++col) {
        int c = grid[row][col];
        if (c < 0) continue;
        dropAt(cr, r.x1 + 6 + col * 26, r.y1 + 8 + row * 24, s,
               [&] { c == 9 ? drawBlackDrop(cr, 0) : drawJelly(cr, c, 0); });
      }
    roundedRect(cr, r.x1 + 4, r.y1 + 29, 56, 49, 10);
    setColour(cr, hex(0xfff2a0), 0.9);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    for (auto [gx, gy, gs] : {std::array<double, 3>{6, 30, 5}, {58, 32, 4}, {60, 72, 5}, {8, 76, 3.5}})
      glintAt(cr, r.x1 + gx, r.y1 + gy, gs);
    text(cr, {r.x1 + 3, r.y2 - 25, r.x2 - 3, r.y2 - 1, ""}, "Same colour", caption);
  }
  {
    // Pairs: an orb next to a gem of its colour.
    const Rect& r = crops::kGameTypePictures[1];
    Clip clip(cr, r);
    miniWell(cr, r);
    dropAt(cr, r.x1 + 14, r.y1 + 16, 1.0, [&] { drawOrb(cr, 0, 0); });
    plusSign(cr, r.x1 + 74, r.y1 + 35, "+");
    dropAt(cr, r.x1 + 94, r.y1 + 16, 1.0, [&] { drawGem(cr, 0); });
    burstRays(cr, r.x1 + 74, r.y1 + 35, 16);
    text(cr, {r.x1 + 3, r.y2 - 25, r.x2 - 3, r.y2 - 1, ""}, "Orb + gem", caption);
  }
  {
    // Flood: blocks and bubbles together; clears raise the rival's water.
    const Rect& r = crops::kGameTypePictures[2];
    Clip clip(cr, r);
    miniWell(cr, r);
    const double s = 0.62;
    dropAt(cr, r.x1 + 18, r.y1 + 30, s, [&] { drawBlock(cr, 2, 1); });
    dropAt(cr, r.x1 + 18 + 24.8, r.y1 + 30, s, [&] { drawBlock(cr, 2, 2); });
    dropAt(cr, r.x1 + 18 + 52, r.y1 + 30, s, [&] { drawBubble(cr, 2, 0); });
    dropAt(cr, r.x1 + 100, r.y1 + 18, s, [&] { drawBubble(cr, 4, 0); });
    dropAt(cr, r.x1 + 100, r.y1 + 42, s, [&] { drawBlock(cr, 3, 0); });
    // Rising water.
    cairo_move_to(cr, r.x1, r.y1 + 62);
    for (int x = 0; x <= r.width(); x += 2)
      cairo_line_to(cr, r.x1 + x, r.y1 + 62 + 3 * std::sin(x * 0.12));
    cairo_line_to(cr, r.x2, r.y2);
    cairo_line_to(cr, r.x1, r.y2);
    cairo_close_path(cr);
    setVerticalGradient(cr, r.y1 + 58, r.y2,
                        {{0, hex(0xbff4ff), 0.9}, {0.2, hex(0x38a8ff), 0.8}, {1, hex(0x0a3a8a), 0.9}});
    cairo_fill(cr);
    text(cr, {r.x1 + 3, r.y2 - 25, r.x2 - 3, r.y2 - 1, ""}, "Flood your rival", caption);
  }
}

void drawPlay(cairo_t* cr, const Rect& r, bool lit) {
  Clip clip(cr, r);
  Rgb base = lit ? hex(0x3adc5a) : hex(0x20a040);
  if (lit) {
    // A crisp light ring: a soft glow turns grey over the navy menu.
    roundedRect(cr, r.x1 + 2.5, r.y1 + 2.5, r.width() - 5, r.height() - 6, 24);
    setColour(cr, hex(0xfff8c0));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
  }
  glossyPlate(cr, r.x1 + 5, r.y1 + 5, r.width() - 10, r.height() - 10, base, lit ? hex(0xffffff) : hex(0xd8ffc8));
  TextStyle s = goldLabel();
  s.font = "Leckerli One";
  s.outlineWidth = 3;
  s.gloss = 0.4;
  if (lit) s.top = {1, 1, 1};
  text(cr, {r.x1 + 16, r.y1 + 6, r.x2 - 16, r.y2 - 8, ""}, "Play!", s);
}

}  // namespace

Image makeMenuSprites() {
  Image image(kCropsSize.width, kCropsSize.height);
  Ctx cr(image);
  drawTitle(cr);
  drawSmallDigits(cr);
  {
    Clip clip(cr, crops::kCursor);
    drawPointer(cr, crops::kCursor.x1 + 2, crops::kCursor.y1 + 2, 1.15, hex(0xffd54a));
  }
  drawArrow(cr, crops::kArrowPrev, false);
  drawArrow(cr, crops::kArrowNext, true);

  const Rgb teal = hex(0x1a8cb8), rim = hex(0xffe08a);
  button(cr, crops::kOnePlayer, "1 Player vs Computer", teal, rim);
  button(cr, crops::kTwoPlayers, "2 Players", teal, rim);
  button(cr, crops::kOptions, "Options", teal, rim);
  button(cr, crops::kQuit, "Quit", hex(0xc03a3a), rim);
  // Back is placed at the screen's left edge: its plate keeps clear of it.
  button(cr, crops::kBack, "Back", hex(0xd0801a), hex(0xfff0c0), 6);

  TextStyle gold = goldLabel();
  text(cr, crops::kMusicLabel, "Music", gold);
  text(cr, crops::kSoundLabel, "Sound", gold);
  text(cr, crops::kSceneryLabel, "Scenery", gold);
  screenTitleTab(cr, crops::kSetupTitle, "GAME SETUP");
  // The set-up's captions, in one size, each ending beside the buttons it
  // names. The game lays the group-size lines 24 rows apart, overlapping
  // their rectangles by five: the first keeps to the rows above the second's
  // letters, and the second sits level with the size buttons and clear of
  // the difficulty row below.
  TextStyle caption = gold;
  caption.align = 1;
  caption.maxSize = 20;
  caption.baseline = true;
  const Rect& g1 = crops::kGroupCaption1;
  const Rect& g2 = crops::kGroupCaption2;
  text(cr, {g1.x1, g1.y1, g1.x2, g1.y1 + 27, ""}, "Drops in a group", caption);
  // Both lines end at one edge (the first rectangle's, 17 columns short of
  // the second's on screen).
  text(cr, {g2.x1 + 1, g2.y1 + 4, g2.x2 - 17, g2.y2 - 1, ""}, "needed to clear it:", caption);
  text(cr, crops::kDifficultyLabel, "Difficulty", caption);

  drawSlider(cr);
  drawLevelBar(cr);
  drawThumbnails(cr);

  TextStyle tip = whiteButton();
  tip.outlineWidth = 2.2;
  tip.shadow = 0.5;
  text(cr, crops::kCaptions[0], "Chains hit your rival\ntwice as hard!", tip);
  text(cr, crops::kCaptions[1], "Tune the sound\nto your liking", tip);
  text(cr, crops::kCaptions[2], "Pick a scenery\nfor your duels", tip);

  const char* types[] = {"Classic", "Pairs", "Flood"};
  drawGameTypePictures(cr);
  // Choices the game shows at half strength when not chosen: a heavy light
  // rim keeps them outlined and bright enough to invite a click. The game
  // lays the three difficulties a few pixels over each other.
  const Rgb choiceRim = hex(0xffeab0);
  const double choiceRimWidth = 2.4;
  for (int t = 0; t < 3; ++t)
    button(cr, crops::kGameTypeButtons[t], types[t], hex(0x7a34f0), choiceRim, 0, choiceRimWidth);
  button(cr, crops::kDifficultyButtons[0], "Easy", hex(0x1cb04a), choiceRim, 4, choiceRimWidth);
  button(cr, crops::kDifficultyButtons[1], "Medium", hex(0xe88a0a), choiceRim, 4, choiceRimWidth);
  button(cr, crops::kDifficultyButtons[2], "Hard", hex(0xe0202e), choiceRim, 4, choiceRimWidth);
  for (int k = 0; k < 4; ++k) {
    const Rect& r = crops::kGroupButtons[k];
    Clip clip(cr, r);
    roundButton(cr, r.x1 + r.width() / 2.0, r.y1 + r.height() / 2.0 - 0.5, 11.5, std::to_string(k + 2).c_str());
  }
  drawPlay(cr, crops::kPlayA, false);
  drawPlay(cr, crops::kPlayB, true);
  return image;
}

}  // namespace gfx
