// Player faces (105 x 95): the two humans and ten computer opponents that
// grow more formidable one after another, from a friendly slime to the
// dragon king, and Master beyond them.
#include <array>
#include <cmath>
#include <string>

#include "tools/gfxgen/Paint.h"
#include "tools/gfxgen/Pictures.h"
#include "tools/gfxgen/Rects.h"

namespace gfx {

namespace {

// Outline of the head. headPath turns it into a path; drawEyes moves the eyes up and apart for
// Wide, and drawFace adds the visor and drops the nose for Square.
enum class Head { Round, Wide, Square, Long };
// Besides the ears, Fin also adds gill slits and drops the nose in drawFace, and Antenna also puts
// bolts on both sides of the head.
enum class Ears { None, Round, Pointy, Bear, Fin, Antenna };
// Glow replaces the round white eye with a slanted glare and skips iris and lid. Narrow always
// gets the lid cut. Big on a Wide head sits on a dome on top of the head.
enum class Eyes { Happy, Normal, Narrow, Glow, Big };
// Beak also draws pale facial discs behind the eyes and drops the nose. Fangs and Roar share one
// drawing path.
enum class Mouth { Smile, Grin, Fangs, Tusks, Beak, Roar };
// BigHorns is drawn before the head; every other value is drawn after it.
enum class Hat { None, Cap, Crown, Wizard, Horns, BigHorns };
// What shows below the head, and the motif behind it: every rival has its own.
enum class Bust { Shirt, Blob, Sweater, Wings, Plates, Armour, Robe, Cape };
// Motif that drawAccent paints right after the backdrop gradient; several motifs are placed by the
// level's random generator.
enum class Accent { Rays, Bubbles, Lilies, Stripes, Moon, Honey, Circuit, Waves, Spikes, Runes, Flames, Stars };

// Everything needed to paint one face; drawFace and its helpers only read it.
struct FaceLook {
  // back1 is the colour at the centre of the radial backdrop and back2 the colour at its rim.
  Rgb back1, back2;
  Rgb skin;
  Head head;
  Ears ears;
  Eyes eyes;
  double anger;  // 0 calm .. 1 furious: brow slant and lid cut
  Mouth mouth;
  Hat hat;
  // iris also colours the antenna balls, the circlet's stone and the whole glow eye.
  Rgb iris;
  // Only drawHat and drawHorns read hatColour, so looks with Hat::None leave it empty. For
  // BigHorns it colours the horns, while the crown between them keeps its own gold.
  Rgb hatColour;
  // belly paints the lighter muzzle ellipse; whiskers, scar and blush each add their own marks in
  // drawFace.
  bool whiskers, scar, blush, belly;
  Bust bust;
  // Base colour of the bust shape below the head.
  Rgb cloth;
  Accent accent;
  // Tint of the motif; each motif sets its own alpha.
  Rgb accentColour;
};

// One look per face, in face order: indices 0 and 1 are the humans, 2 to 11 the rivals numbered 1
// to 10 in the comments, and 12 Master, so makeFace indexes it with the face number directly.
const FaceLook kLooks[kFaces] = {
    // you, you2
    {hex(0x7fe0ff), hex(0x1a6ab8), hex(0xf6c8a0), Head::Round, Ears::Round, Eyes::Happy, 0.0, Mouth::Smile,
     Hat::Cap, hex(0x2a7ad8), hex(0x2a6ae0), false, false, true, false, Bust::Shirt, hex(0x2a6ae0), Accent::Rays,
     {1, 1, 1}},
    {hex(0xa8f07a), hex(0x2a8a3a), hex(0xe8b088), Head::Round, Ears::Round, Eyes::Happy, 0.0, Mouth::Grin,
     Hat::Cap, hex(0x3a9a3a), hex(0xe03a3a), false, false, true, false, Bust::Shirt, hex(0xe03a3a), Accent::Rays,
     {1, 1, 1}},
    // 1 slime: a lime blob among bubbles
    {hex(0xf4ffc8), hex(0x9ad850), hex(0x8ee04a), Head::Wide, Ears::None, Eyes::Happy, 0.0, Mouth::Smile,
     Hat::None, hex(0x1a5a2a), {}, false, false, true, true, Bust::Blob, hex(0x8ee04a), Accent::Bubbles,
     {1, 1, 1}},
    // 2 frog: a teal tree frog on a sunny pond
    {hex(0xfff4b0), hex(0xe8b030), hex(0x20b0a0), Head::Wide, Ears::None, Eyes::Big, 0.1, Mouth::Smile,
     Hat::None, hex(0xd82a2a), {}, false, false, true, true, Bust::Shirt, hex(0x178a7e), Accent::Lilies,
     hex(0x2a8a3a)},
    // 3 cat: a ginger cat in a knitted jumper
    {hex(0xffd8ec), hex(0xd8508a), hex(0xf0a040), Head::Round, Ears::Pointy, Eyes::Normal, 0.25, Mouth::Smile,
     Hat::None, hex(0x5ac83a), {}, true, false, false, true, Bust::Sweater, hex(0x3a6ad8), Accent::Stripes,
     {1, 1, 1}},
    // 4 owl: a snowy owl under the moon
    {hex(0x6a70d0), hex(0x101848), hex(0xe8e4f0), Head::Round, Ears::None, Eyes::Big, 0.4, Mouth::Beak,
     Hat::None, hex(0xffb020), {}, false, false, false, true, Bust::Wings, hex(0xb8b4d0), Accent::Moon,
     hex(0xfff4c0)},
    // 5 bear: a brown bear in its honey cave
    {hex(0xffd060), hex(0x9a4a08), hex(0x7a4a2a), Head::Wide, Ears::Bear, Eyes::Narrow, 0.5, Mouth::Grin,
     Hat::None, hex(0x301808), {}, false, false, false, true, Bust::Shirt, hex(0x5a3418), Accent::Honey,
     hex(0xffe080)},
    // 6 robot: steel on a circuit board
    {hex(0x60f0c0), hex(0x0a3a34), hex(0x9aa8b8), Head::Square, Ears::Antenna, Eyes::Glow, 0.55, Mouth::Grin,
     Hat::None, hex(0xff3a3a), {}, false, false, false, false, Bust::Plates, hex(0x6a7888), Accent::Circuit,
     hex(0x80ffd0)},
    // 7 shark: deep water, rows of teeth
    {hex(0x3a78c8), hex(0x020c2a), hex(0x6a88a8), Head::Wide, Ears::Fin, Eyes::Narrow, 0.7, Mouth::Fangs,
     Hat::None, hex(0x1a1a1a), {}, false, false, false, true, Bust::Blob, hex(0x5a7898), Accent::Waves,
     hex(0x80c8ff)},
    // 8 ogre: horns, tusks and an old scar, in a cave of spikes
    {hex(0xb8a070), hex(0x2a1c0c), hex(0x7a9a3a), Head::Wide, Ears::Round, Eyes::Narrow, 0.85, Mouth::Tusks,
     Hat::Horns, hex(0xffd020), hex(0xe8dcc0), false, true, false, false, Bust::Armour, hex(0x6a5a4a),
     Accent::Spikes, hex(0x120a04)},
    // 9 sorcerer: glowing eyes under the hat, runes in the dark
    {hex(0x9040e0), hex(0x0c0220), hex(0x8a7ab8), Head::Long, Ears::None, Eyes::Glow, 0.9, Mouth::Fangs,
     Hat::Wizard, hex(0x40ffe0), hex(0x3a1a7a), false, false, false, false, Bust::Robe, hex(0x2a0c5a),
     Accent::Runes, hex(0x40ffe0)},
    // 10 dragon king: crowned, horned, in flames
    {hex(0xffb020), hex(0x3a0202), hex(0xc8281a), Head::Long, Ears::None, Eyes::Glow, 1.0, Mouth::Roar,
     Hat::BigHorns, hex(0xffe040), hex(0xffd040), false, false, false, true, Bust::Cape, hex(0x4a0a2a),
     Accent::Flames, hex(0xff8a10)},
    // Master: a calm silver sage, crowned, under the stars
    {hex(0x3a4a9a), hex(0x02020c), hex(0xc8d0e0), Head::Long, Ears::Pointy, Eyes::Glow, 0.35, Mouth::Smile,
     Hat::Crown, hex(0x80e0ff), hex(0xe8ecf8), false, false, false, false, Bust::Robe, hex(0x1a1a3a),
     Accent::Stars, hex(0xf0f4ff)},
};

// Centre of the head in the 105 x 95 face. kCx halves the width and kCy sits below the middle, so
// hats, horns and ears have room above. Every helper lays out its shapes from these two values.
constexpr double kCx = 52.5, kCy = 56;

// Adds the head outline to the current path without drawing it; the caller fills and strokes it.
// The ellipses scale a unit circle inside save and restore, so the path keeps its shape but the
// later stroke is not stretched. Round is 66 x 64 around the centre; Wide is 80 x 58 and 4 lower.
void headPath(cairo_t* cr, Head head) {
  switch (head) {
    case Head::Round:
      cairo_save(cr);
      cairo_translate(cr, kCx, kCy);
      cairo_scale(cr, 33, 32);
      cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
      cairo_restore(cr);
      break;
    case Head::Wide:
      cairo_save(cr);
      cairo_translate(cr, kCx, kCy + 4);
      cairo_scale(cr, 40, 29);
      cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
      cairo_restore(cr);
      break;
    case Head::Square:
      roundedRect(cr, kCx - 32, kCy - 30, 64, 60, 12);
      break;
    case Head::Long:
      cairo_move_to(cr, kCx, kCy - 34);
      cairo_curve_to(cr, kCx + 30, kCy - 34, kCx + 34, kCy - 4, kCx + 26, kCy + 18);
      cairo_curve_to(cr, kCx + 18, kCy + 36, kCx - 18, kCy + 36, kCx - 26, kCy + 18);
      cairo_curve_to(cr, kCx - 34, kCy - 4, kCx - 30, kCy - 34, kCx, kCy - 34);
      cairo_close_path(cr);
      break;
  }
}

// Fills the current path with a radial gradient whose bright spot sits up and to the left of (x,
// y). It runs light at the start, c at 55% and dark at r * 1.1. The path is kept so that a
// following outline strokes the same edge, and most shapes call the two as a pair.
void shadeFill(cairo_t* cr, Rgb c, double x, double y, double r) {
  cairo_pattern_t* g = cairo_pattern_create_radial(x - r * 0.35, y - r * 0.45, r * 0.1, x, y, r * 1.1);
  addStop(g, 0, lighten(c, 0.45));
  addStop(g, 0.55, c);
  addStop(g, 1, darken(c, 0.45));
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
}

// Strokes, and so consumes, the current path in a dark shade of c. The round join it sets stays on
// the context for every later stroke.
void outline(cairo_t* cr, Rgb c, double width = 2) {
  setColour(cr, darken(c, 0.72));
  cairo_set_line_width(cr, width);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

// Runs once with s = -1 for the left ear and once with s = 1 for the right, mirroring every x
// offset. Ears are drawn before the head, so the head fill covers their inner ends.
void drawEars(cairo_t* cr, const FaceLook& f) {
  for (int s = -1; s <= 1; s += 2) {
    switch (f.ears) {
      case Ears::Round:
        cairo_arc(cr, kCx + s * 33, kCy + 2, 8, 0, 2 * M_PI);
        shadeFill(cr, f.skin, kCx + s * 33, kCy + 2, 8);
        outline(cr, f.skin);
        break;
      case Ears::Pointy:
        cairo_move_to(cr, kCx + s * 12, kCy - 26);
        cairo_line_to(cr, kCx + s * 36, kCy - 44);
        cairo_line_to(cr, kCx + s * 32, kCy - 10);
        cairo_close_path(cr);
        shadeFill(cr, f.skin, kCx + s * 28, kCy - 30, 16);
        outline(cr, f.skin);
        cairo_move_to(cr, kCx + s * 18, kCy - 25);
        cairo_line_to(cr, kCx + s * 32, kCy - 37);
        cairo_line_to(cr, kCx + s * 30, kCy - 16);
        cairo_close_path(cr);
        // Pink inner ear, mixed half and half with the skin and drawn at 0.8 alpha.
        setColour(cr, mix(f.skin, hex(0xffb0c0), 0.5), 0.8);
        cairo_fill(cr);
        break;
      case Ears::Bear:
        cairo_arc(cr, kCx + s * 30, kCy - 22, 11, 0, 2 * M_PI);
        shadeFill(cr, f.skin, kCx + s * 30, kCy - 22, 11);
        outline(cr, f.skin);
        cairo_arc(cr, kCx + s * 30, kCy - 21, 6, 0, 2 * M_PI);
        setColour(cr, lighten(f.skin, 0.35));
        cairo_fill(cr);
        break;
      case Ears::Fin:
        // A fin is one shape across the top of the head, so it is drawn only on the s = 1 pass.
        if (s == 1) {
          cairo_move_to(cr, kCx - 10, kCy - 26);
          cairo_curve_to(cr, kCx - 2, kCy - 44, kCx + 10, kCy - 52, kCx + 22, kCy - 52);
          cairo_curve_to(cr, kCx + 14, kCy - 42, kCx + 14, kCy - 34, kCx + 18, kCy - 22);
          cairo_close_path(cr);
          shadeFill(cr, darken(f.skin, 0.1), kCx + 6, kCy - 36, 20);
          outline(cr, f.skin);
        }
        break;
      case Ears::Antenna:
        cairo_move_to(cr, kCx + s * 18, kCy - 30);
        cairo_line_to(cr, kCx + s * 24, kCy - 44);
        setColour(cr, hex(0x3a4048));
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        cairo_arc(cr, kCx + s * 24, kCy - 45, 4, 0, 2 * M_PI);
        setColour(cr, f.iris);
        cairo_fill(cr);
        // Bolts at the sides.
        cairo_rectangle(cr, kCx + s * 32 - (s > 0 ? 0 : 7), kCy - 6, 7, 14);
        setColour(cr, hex(0x5a6470));
        cairo_fill_preserve(cr);
        outline(cr, f.skin, 1.2);
        break;
      case Ears::None:
        break;
    }
  }
}

// Draws a mirrored pair of horns in gradients built from hatColour; big picks the larger sweep,
// otherwise the smaller curve.
void drawHorns(cairo_t* cr, const FaceLook& f, bool big) {
  for (int s = -1; s <= 1; s += 2) {
    double bx = kCx + s * (big ? 20 : 18), by = kCy - (big ? 26 : 24);
    cairo_move_to(cr, bx - s * 7, by + 4);
    if (big) {
      // Sweeping out more than up: the tips stay inside the face's frame.
      cairo_curve_to(cr, bx + s * 2, by - 14, bx + s * 20, by - 18, bx + s * 28, by - 27);
      cairo_curve_to(cr, bx + s * 22, by - 8, bx + s * 14, by - 2, bx + s * 7, by + 6);
    } else {
      cairo_curve_to(cr, bx, by - 10, bx + s * 8, by - 20, bx + s * 14, by - 22);
      cairo_curve_to(cr, bx + s * 10, by - 12, bx + s * 8, by - 4, bx + s * 6, by + 4);
    }
    cairo_close_path(cr);
    // The gradient runs from the base up and outward, dark at the root and light towards the tip.
    cairo_pattern_t* g = cairo_pattern_create_linear(bx, by + 6, bx + s * 30, by - 36);
    addStop(g, 0, darken(f.hatColour, 0.3));
    addStop(g, 1, lighten(f.hatColour, 0.6));
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    outline(cr, f.hatColour, 1.5);
  }
}

// Draws both eyes, then the brows. Wide heads put the eyes 2 higher and 2 farther apart: ey = kCy
// - 6 and ex = 15, against kCy - 4 and 13.
void drawEyes(cairo_t* cr, const FaceLook& f) {
  const double ey = f.head == Head::Wide ? kCy - 6 : kCy - 4;
  const double ex = f.head == Head::Wide ? 15 : 13;
  for (int s = -1; s <= 1; s += 2) {
    double x = kCx + s * ex, y = ey;
    if (f.eyes == Eyes::Big && f.head == Head::Wide) {
      // Frog eyes sit on top of the head.
      y = kCy - 22;
      // The dome is shaded and outlined first, so the eye drawn after it sits on top.
      cairo_arc(cr, x, y, 12, 0, 2 * M_PI);
      shadeFill(cr, f.skin, x, y, 12);
      outline(cr, f.skin);
    }
    if (f.mouth == Mouth::Beak) {
      // The owl's pale facial discs.
      cairo_arc(cr, x, y, 15, 0, 2 * M_PI);
      setColour(cr, lighten(f.skin, 0.6));
      cairo_fill_preserve(cr);
      setColour(cr, darken(f.skin, 0.3), 0.7);
      cairo_set_line_width(cr, 1.2);
      cairo_stroke(cr);
    }
    const bool big = f.eyes == Eyes::Big;
    // Eye radii: Happy 8.5 x 10, Big 10.5 x 10.5, Normal and Narrow 8 x 8.5.
    double rx = f.eyes == Eyes::Happy ? 8.5 : big ? 10.5 : 8, ry = f.eyes == Eyes::Happy ? 10 : big ? 10.5 : 8.5;
    // Matched by the restore inside the glow branch before its continue, or otherwise by the one
    // right after the ellipse.
    cairo_save(cr);
    if (f.eyes == Eyes::Glow) {
      // Slanted down towards the nose: a glare.
      cairo_move_to(cr, x + s * 9, y - 5);
      cairo_line_to(cr, x - s * 9, y + 1);
      cairo_line_to(cr, x - s * 6, y + 6);
      cairo_line_to(cr, x + s * 8, y + 4);
      cairo_close_path(cr);
      // Centred just below the eye: white core, iris colour at half radius, dark iris at 12.
      cairo_pattern_t* g = cairo_pattern_create_radial(x, y + 2, 0, x, y + 2, 12);
      addStop(g, 0, {1, 1, 1});
      addStop(g, 0.5, f.iris);
      addStop(g, 1, darken(f.iris, 0.4));
      cairo_set_source(cr, g);
      cairo_fill_preserve(cr);
      cairo_pattern_destroy(g);
      setColour(cr, f.iris, 0.5);
      cairo_set_line_width(cr, 3);
      cairo_stroke(cr);
      cairo_restore(cr);
      // A glow eye has no white, iris or lid, so the rest of the loop is skipped; the brows are
      // still drawn below.
      continue;
    }
    // Unit circle under scale, restored before filling so the outline width is not scaled.
    cairo_translate(cr, x, y);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    setColour(cr, {1, 1, 1});
    cairo_fill_preserve(cr);
    cairo_save(cr);
    // The clip keeps the iris, highlight and lid inside the eye. The outline is stroked under the
    // same clip, so only its inner half shows.
    cairo_clip_preserve(cr);
    outline(cr, f.skin, 1.6);
    // Iris and pupil, looking a little towards the centre.
    double ix = x - s * 1.5, iy = y + 1.5;
    // Big eyes get a 7.5 iris and a 4 pupil, the others 5.2 and 2.8; the highlight sits up and
    // left of the pupil.
    cairo_arc(cr, ix, iy, big ? 7.5 : 5.2, 0, 2 * M_PI);
    setColour(cr, f.iris);
    cairo_fill(cr);
    cairo_arc(cr, ix, iy, big ? 4 : 2.8, 0, 2 * M_PI);
    setColour(cr, hex(0x101018));
    cairo_fill(cr);
    cairo_arc(cr, ix - 1.8, iy - 2, 1.6, 0, 2 * M_PI);
    setColour(cr, {1, 1, 1});
    cairo_fill(cr);
    // Upper lid cut by anger.
    if (f.anger > 0.2 || f.eyes == Eyes::Narrow) {
      // drop lowers the whole lid edge: 7 for Narrow, otherwise 4 times anger. The ± 6 * anger
      // terms tilt it so the inner corner is lower. For the cat, anger 0.25 and ry 8.5 give drop
      // 1, and the right eye's lid edge runs from y - 6 at its inner end to y - 9 at its outer
      // end.
      double drop = f.eyes == Eyes::Narrow ? 7 : 4 * f.anger;
      cairo_move_to(cr, x - 12, y - 12);
      cairo_line_to(cr, x + 12, y - 12);
      cairo_line_to(cr, x + 12, y - ry + drop + s * -6 * f.anger);
      cairo_line_to(cr, x - 12, y - ry + drop + s * 6 * f.anger);
      cairo_close_path(cr);
      setColour(cr, darken(f.skin, 0.15));
      cairo_fill(cr);
    }
    cairo_restore(cr);
  }
  // Brows.
  if (f.anger > 0.15) {
    for (int s = -1; s <= 1; s += 2) {
      double x = kCx + s * ex, y = ey - 11;
      // Inner ends pulled down: the angrier, the steeper.
      cairo_move_to(cr, x - s * 9, y - 2 + 5 * f.anger);
      cairo_line_to(cr, x + s * 8, y - 3 - 5 * f.anger);
      setColour(cr, darken(f.skin, 0.75));
      // Thicker for angrier faces: 2.5 when calm, up to 4.5 at anger 1. The round cap set next
      // stays on the context.
      cairo_set_line_width(cr, 2.5 + 2 * f.anger);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      cairo_stroke(cr);
    }
  }
}

// A downward-pointing tooth: the top edge of width w lies on y and the tip is h below it.
void tooth(cairo_t* cr, double x, double y, double w, double h) {
  cairo_move_to(cr, x - w / 2, y);
  cairo_line_to(cr, x + w / 2, y);
  cairo_line_to(cr, x, y + h);
  cairo_close_path(cr);
  setColour(cr, hex(0xfffaf0));
  cairo_fill_preserve(cr);
  setColour(cr, hex(0x403830));
  cairo_set_line_width(cr, 0.8);
  cairo_stroke(cr);
}

void drawMouth(cairo_t* cr, const FaceLook& f) {
  // All mouths hang from my except the beak, which is placed from kCy directly.
  const double my = kCy + 14;
  Rgb dark = hex(0x3a0a10);
  switch (f.mouth) {
    case Mouth::Smile:
      cairo_move_to(cr, kCx - 12, my - 2);
      cairo_curve_to(cr, kCx - 6, my + 8, kCx + 6, my + 8, kCx + 12, my - 2);
      setColour(cr, dark);
      cairo_set_line_width(cr, 2.6);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      cairo_stroke(cr);
      break;
    case Mouth::Grin:
      cairo_move_to(cr, kCx - 14, my - 3);
      cairo_curve_to(cr, kCx - 8, my + 10, kCx + 8, my + 10, kCx + 14, my - 3);
      cairo_close_path(cr);
      setColour(cr, dark);
      cairo_fill_preserve(cr);
      // The open mouth is filled dark and then used as the clip, so the white band of upper teeth
      // and the round tongue are cut off at its edge.
      cairo_save(cr);
      cairo_clip(cr);
      cairo_rectangle(cr, kCx - 14, my - 4, 28, 4.5);
      setColour(cr, {1, 1, 1});
      cairo_fill(cr);
      cairo_arc(cr, kCx, my + 9, 6, 0, 2 * M_PI);
      setColour(cr, hex(0xe85a6a));
      cairo_fill(cr);
      cairo_restore(cr);
      break;
    case Mouth::Fangs:
    case Mouth::Roar: {
      bool roar = f.mouth == Mouth::Roar;
      // Roar opens wider and deeper: half width 20 and depth 14, against 16 and 8.
      double w = roar ? 20 : 16, h = roar ? 14 : 8;
      cairo_move_to(cr, kCx - w, my - 4);
      cairo_curve_to(cr, kCx - w * 0.6, my + h, kCx + w * 0.6, my + h, kCx + w, my - 4);
      cairo_close_path(cr);
      setColour(cr, dark);
      cairo_fill_preserve(cr);
      cairo_save(cr);
      cairo_clip(cr);
      // Seven small teeth evenly spaced along the upper lip from kCx - w + 3 to kCx + w - 3; for w
      // = 16 the step is 26 / 6, about 4.3.
      for (int i = 0; i < 7; ++i) tooth(cr, kCx - w + 3 + i * (2 * w - 6) / 6, my - 4, 5, 5);
      if (roar) {
        cairo_arc(cr, kCx, my + h + 2, 8, 0, 2 * M_PI);
        setColour(cr, hex(0xff8a20), 0.9);
        cairo_fill(cr);
      }
      cairo_restore(cr);
      // The two long fangs are drawn after the clip is lifted, so they can reach past the mouth's
      // edge.
      tooth(cr, kCx - w * 0.55, my - 4, 4, 9);
      tooth(cr, kCx + w * 0.55, my - 4, 4, 9);
      break;
    }
    case Mouth::Tusks:
      // The lip line rises in the middle above its ends, and the tusks point up from it.
      cairo_move_to(cr, kCx - 16, my + 2);
      cairo_curve_to(cr, kCx - 8, my - 4, kCx + 8, my - 4, kCx + 16, my + 2);
      setColour(cr, dark);
      cairo_set_line_width(cr, 3);
      cairo_stroke(cr);
      for (int s = -1; s <= 1; s += 2) {
        cairo_move_to(cr, kCx + s * 10, my + 1);
        cairo_curve_to(cr, kCx + s * 11, my - 8, kCx + s * 14, my - 12, kCx + s * 16, my - 14);
        cairo_line_to(cr, kCx + s * 15, my + 1);
        cairo_close_path(cr);
        setColour(cr, hex(0xfff4d8));
        cairo_fill_preserve(cr);
        setColour(cr, hex(0x504030));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
      }
      break;
    case Mouth::Beak:
      // The beak sits between the eyes and the mouth line, from kCy + 4 down to kCy + 18.
      cairo_move_to(cr, kCx - 7, kCy + 4);
      cairo_line_to(cr, kCx + 7, kCy + 4);
      cairo_line_to(cr, kCx, kCy + 18);
      cairo_close_path(cr);
      shadeFill(cr, hex(0xffa020), kCx, kCy + 8, 9);
      outline(cr, hex(0xffa020), 1.4);
      break;
  }
}

// Draws the headgear picked by f.hat. drawFace calls it before the head for BigHorns and after
// everything else for the rest.
void drawHat(cairo_t* cr, const FaceLook& f) {
  Rgb c = f.hatColour;
  switch (f.hat) {
    case Hat::Cap:
      // The cap's dome covers the head from kCy - 8 upward; its peak sticks out to kCx + 44 on the
      // right side only.
      cairo_move_to(cr, kCx - 33, kCy - 8);
      cairo_curve_to(cr, kCx - 33, kCy - 44, kCx + 33, kCy - 44, kCx + 33, kCy - 8);
      cairo_close_path(cr);
      shadeFill(cr, c, kCx, kCy - 22, 30);
      outline(cr, c);
      // Peak.
      cairo_move_to(cr, kCx - 32, kCy - 10);
      cairo_curve_to(cr, kCx - 10, kCy - 16, kCx + 30, kCy - 16, kCx + 44, kCy - 6);
      cairo_curve_to(cr, kCx + 30, kCy - 4, kCx - 10, kCy - 6, kCx - 32, kCy - 6);
      cairo_close_path(cr);
      shadeFill(cr, darken(c, 0.2), kCx, kCy - 10, 30);
      outline(cr, c, 1.5);
      // A drop badge on the cap.
      cairo_move_to(cr, kCx, kCy - 36);
      cairo_curve_to(cr, kCx + 4, kCy - 30, kCx + 6, kCy - 26, kCx, kCy - 23);
      cairo_curve_to(cr, kCx - 6, kCy - 26, kCx - 4, kCy - 30, kCx, kCy - 36);
      setColour(cr, {1, 1, 1});
      cairo_fill(cr);
      break;
    case Hat::Crown:
      // A silver circlet of five points with a blue stone.
      cairo_move_to(cr, kCx - 24, kCy - 20);
      // Five points from kCx - 24 to kCx + 24, 12 apart. Even points reach kCy - 40 and odd ones
      // kCy - 34, and between each pair the edge dips to kCy - 28. The last point gets no dip
      // after it.
      for (int i = 0; i <= 4; ++i) {
        const double x = kCx - 24 + i * 12;
        cairo_line_to(cr, x, kCy - 40 + (i % 2) * 6);
        if (i < 4) cairo_line_to(cr, x + 6, kCy - 28);
      }
      cairo_line_to(cr, kCx + 24, kCy - 20);
      cairo_close_path(cr);
      shadeFill(cr, c, kCx, kCy - 30, 22);
      outline(cr, darken(c, 0.4), 1.2);
      cairo_arc(cr, kCx, kCy - 25, 3.5, 0, 2 * M_PI);
      setColour(cr, f.iris);
      cairo_fill(cr);
      break;
    case Hat::Wizard:
      // Brim first, then the cone, which leans to the right before its tip.
      cairo_move_to(cr, kCx - 38, kCy - 18);
      cairo_curve_to(cr, kCx - 10, kCy - 30, kCx + 10, kCy - 30, kCx + 38, kCy - 18);
      cairo_line_to(cr, kCx + 20, kCy - 26);
      cairo_curve_to(cr, kCx + 14, kCy - 50, kCx + 20, kCy - 60, kCx + 40, kCy - 62);
      cairo_curve_to(cr, kCx + 10, kCy - 62, kCx - 8, kCy - 52, kCx - 20, kCy - 26);
      cairo_close_path(cr);
      shadeFill(cr, c, kCx, kCy - 36, 34);
      outline(cr, c);
      // Three stars across the cone, the middle one 8 higher.
      for (int i = 0; i < 3; ++i) {
        starPath(cr, kCx - 8 + i * 10, kCy - 32 - (i % 2) * 8, 3.5, 1.5, 5, 0);
        setColour(cr, hex(0xffe060));
        cairo_fill(cr);
      }
      break;
    case Hat::Horns:
      drawHorns(cr, f, false);
      break;
    case Hat::BigHorns:
      // The horns come first, so the crown covers their inner bases.
      drawHorns(cr, f, true);
      // Crown between the horns.
      cairo_move_to(cr, kCx - 16, kCy - 24);
      cairo_line_to(cr, kCx - 18, kCy - 42);
      cairo_line_to(cr, kCx - 8, kCy - 32);
      cairo_line_to(cr, kCx, kCy - 46);
      cairo_line_to(cr, kCx + 8, kCy - 32);
      cairo_line_to(cr, kCx + 18, kCy - 42);
      cairo_line_to(cr, kCx + 16, kCy - 24);
      cairo_close_path(cr);
      shadeFill(cr, hex(0xffc820), kCx, kCy - 34, 18);
      outline(cr, hex(0xffc820), 1.4);
      cairo_arc(cr, kCx, kCy - 30, 3, 0, 2 * M_PI);
      setColour(cr, hex(0x40c0ff));
      cairo_fill(cr);
      break;
    case Hat::None:
      break;
  }
}

// Paints the motif over the backdrop. The generator is seeded with 300 + level, so each face gets
// the same scatter on every run, and the two humans, both at level 0, share one seed. Shapes
// depend on how many values are drawn and in what order, so adding or removing a draw reshuffles
// everything after it.
void drawAccent(cairo_t* cr, const FaceLook& f, int level) {
  Rng rng(300 + level);
  const Rgb a = f.accentColour;
  switch (f.accent) {
    case Accent::Stars:
      for (int i = 0; i < 22; ++i) {
        const double x = rng.uniform(2, 103), y = rng.uniform(2, 93), r = rng.uniform(1.2, 3.2);
        starPath(cr, x, y, r, r * 0.4, 4, 0);
        setColour(cr, a, rng.uniform(0.4, 0.9));
        cairo_fill(cr);
      }
      break;
    case Accent::Rays:
      for (int i = 0; i < 14; ++i) {
        // Fourteen wedges π / 7 apart, each 0.2 radians wide with up to 0.1 of jitter; at radius
        // 90 they reach past every corner of the face. All go into one path and one fill at 0.05
        // alpha, so the tint does not add up where wedges overlap.
        double t = i * M_PI / 7 + rng.uniform(-0.1, 0.1);
        cairo_move_to(cr, kCx, kCy);
        cairo_line_to(cr, kCx + 90 * std::cos(t - 0.1), kCy + 90 * std::sin(t - 0.1));
        cairo_line_to(cr, kCx + 90 * std::cos(t + 0.1), kCy + 90 * std::sin(t + 0.1));
        cairo_close_path(cr);
      }
      setColour(cr, a, 0.05);
      cairo_fill(cr);
      break;
    case Accent::Bubbles:
      for (int i = 0; i < 16; ++i) {
        // Sixteen rings, each with a small highlight up and left of its centre.
        double x = rng.uniform(2, 103), y = rng.uniform(2, 93), r = rng.uniform(2, 7);
        cairo_arc(cr, x, y, r, 0, 2 * M_PI);
        setColour(cr, a, 0.5);
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
        cairo_arc(cr, x - r * 0.35, y - r * 0.35, r * 0.25, 0, 2 * M_PI);
        setColour(cr, a, 0.7);
        cairo_fill(cr);
      }
      break;
    case Accent::Lilies:
      // The first entry names its type so the braced ones after it convert to the same std::array.
      // Each pad is a disc with a notch cut from its centre between angles -0.1 and 0.35.
      for (auto [x, y, r] : {std::array<double, 3>{14, 20, 13}, {92, 30, 11}, {96, 78, 9}, {8, 70, 10}}) {
        cairo_move_to(cr, x, y);
        cairo_arc(cr, x, y, r, 0.35, 2 * M_PI - 0.1);
        cairo_close_path(cr);
        setColour(cr, a, 0.75);
        cairo_fill_preserve(cr);
        setColour(cr, darken(a, 0.4), 0.8);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
      }
      // Two ripple rings around (90, 10), near the top right corner.
      for (double r : {18.0, 26.0}) {
        cairo_arc(cr, 90, 10, r, 0, 2 * M_PI);
        setColour(cr, {1, 1, 1}, 0.3);
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
      }
      break;
    case Accent::Stripes:
      // Fourteen bands, 9 wide on an 18 period, each slanting 95 to the right over the 95 height.
      // Starting at i = -6 lets the slanted bands still reach the bottom left corner.
      for (int i = -6; i < 8; ++i) {
        cairo_move_to(cr, i * 18, 0);
        cairo_line_to(cr, i * 18 + 9, 0);
        cairo_line_to(cr, i * 18 + 9 + 95, 95);
        cairo_line_to(cr, i * 18 + 95, 95);
        cairo_close_path(cr);
      }
      setColour(cr, a, 0.16);
      cairo_fill(cr);
      break;
    case Accent::Moon:
      // The inner circle runs the opposite way, so under cairo's default non-zero fill rule the
      // overlap cancels and leaves a crescent.
      cairo_arc(cr, 16, 16, 11, 0, 2 * M_PI);
      cairo_arc_negative(cr, 21, 12, 9, 2 * M_PI, 0);
      setColour(cr, a, 0.9);
      cairo_fill(cr);
      // Nine small stars kept to the upper right, away from the moon.
      for (int i = 0; i < 9; ++i) {
        starPath(cr, rng.uniform(30, 102), rng.uniform(3, 40), rng.uniform(1.2, 2.4), 0.6, 4, 0);
        setColour(cr, a, rng.uniform(0.5, 0.9));
        cairo_fill(cr);
      }
      break;
    case Accent::Honey:
      // An 8 x 8 grid of hexagons of radius 8, with every other row shifted by 8. The vertices
      // start at 30 degrees, so each hexagon has a point at its top and bottom, and all are
      // stroked in one go.
      for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col) {
          double x = col * 16 + (row % 2) * 8, y = row * 14;
          for (int k = 0; k < 6; ++k) {
            double t = k * M_PI / 3 + M_PI / 6;
            double px = x + 8 * std::cos(t), py = y + 8 * std::sin(t);
            // The first vertex starts a new subpath; the others join it.
            k ? cairo_line_to(cr, px, py) : cairo_move_to(cr, px, py);
          }
          cairo_close_path(cr);
        }
      setColour(cr, a, 0.35);
      cairo_set_line_width(cr, 1.5);
      cairo_stroke(cr);
      break;
    case Accent::Circuit:
      for (int i = 0; i < 10; ++i) {
        // Each trace starts on a 9-unit grid, x from 2 to 101 and y from 4 to 85. It runs 10 to 30
        // units across or down, ends in a short 8-unit elbow, and gets a pad dot at its start.
        double x = rng.below(12) * 9 + 2, y = rng.below(10) * 9 + 4;
        cairo_move_to(cr, x, y);
        double len = rng.uniform(10, 30);
        bool across = rng.below(2);
        double x2 = across ? x + len : x, y2 = across ? y : y + len;
        cairo_line_to(cr, x2, y2);
        cairo_line_to(cr, x2 + 8, y2 + (across ? 8 : 0) + (across ? 0 : 8));
        setColour(cr, a, 0.45);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        cairo_arc(cr, x, y, 2, 0, 2 * M_PI);
        setColour(cr, a, 0.7);
        cairo_fill(cr);
      }
      break;
    case Accent::Waves:
      for (int band = 0; band < 6; ++band) {
        double y0 = 8 + band * 16;
        cairo_move_to(cr, 0, y0);
        for (int x = 0; x <= 105; x += 3) cairo_line_to(cr, x, y0 + 3 * std::sin(x * 0.15 + band));
        setColour(cr, a, 0.35);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
      }
      break;
    case Accent::Spikes:
      // Nine spikes hang from the top edge about 13 apart, each 12 wide at the base and 12 to 26
      // long, with its tip jittered sideways; one fill covers them all.
      for (int i = 0; i < 9; ++i) {
        double x = i * 13 + rng.uniform(-3, 3), len = rng.uniform(12, 26);
        cairo_move_to(cr, x - 6, 0);
        cairo_line_to(cr, x + 6, 0);
        cairo_line_to(cr, x + rng.uniform(-2, 2), len);
        cairo_close_path(cr);
      }
      setColour(cr, a, 0.75);
      cairo_fill(cr);
      break;
    case Accent::Runes:
      // Two rings of radius 47 and 41 around the head, stroked together; the twelve marks sit
      // between them on radius 44, 30 degrees apart.
      cairo_arc(cr, kCx, kCy - 4, 47, 0, 2 * M_PI);
      cairo_arc(cr, kCx, kCy - 4, 41, 0, 2 * M_PI);
      setColour(cr, a, 0.4);
      cairo_set_line_width(cr, 1.2);
      cairo_stroke(cr);
      for (int i = 0; i < 12; ++i) {
        double t = i * M_PI / 6, x = kCx + 44 * std::cos(t), y = kCy - 4 + 44 * std::sin(t);
        // Each mark is one full diagonal plus a half stroke to its centre.
        cairo_move_to(cr, x - 2, y - 2);
        cairo_line_to(cr, x + 2, y + 2);
        cairo_move_to(cr, x + 2, y - 2);
        cairo_line_to(cr, x, y);
      }
      setColour(cr, a, 0.8);
      cairo_set_line_width(cr, 1.2);
      cairo_stroke(cr);
      break;
    case Accent::Flames:
      // Eight flame tongues rise from the bottom edge about 15 apart, 30 to 60 tall, under one
      // vertical gradient from y 35 to y 95. Eighteen sparks are then scattered over the face.
      for (int i = 0; i < 8; ++i) {
        double x = i * 15 + rng.uniform(-3, 3), h = rng.uniform(30, 60);
        cairo_move_to(cr, x - 9, 95);
        cairo_curve_to(cr, x - 10, 95 - h * 0.5, x - 2, 95 - h * 0.7, x + 2, 95 - h);
        cairo_curve_to(cr, x + 4, 95 - h * 0.6, x + 11, 95 - h * 0.5, x + 9, 95);
        cairo_close_path(cr);
      }
      setVerticalGradient(cr, 35, 95, {{0, hex(0xffe040), 0.6}, {1, a, 0.9}});
      cairo_fill(cr);
      for (int i = 0; i < 18; ++i) {
        cairo_arc(cr, rng.uniform(4, 100), rng.uniform(4, 90), rng.uniform(0.8, 2.2), 0, 2 * M_PI);
        setColour(cr, hex(0xffc040), rng.uniform(0.4, 0.9));
        cairo_fill(cr);
      }
      break;
  }
}

// Shoulders from x - w to x + w at the bottom edge.
void shoulders(cairo_t* cr, double w, double top) {
  // The ends sit at y 96, just below the 95-high face, so the shape's bottom edge stays out of
  // view; the middle rises to top at kCx.
  cairo_move_to(cr, kCx - w, 96);
  cairo_curve_to(cr, kCx - w + 4, top + 4, kCx - 24, top, kCx, top);
  cairo_curve_to(cr, kCx + 24, top, kCx + w - 4, top + 4, kCx + w, 96);
  cairo_close_path(cr);
}

// Draws the body below the head; drawFace calls it before the head, so the head covers its top.
void drawBust(cairo_t* cr, const FaceLook& f) {
  const Rgb c = f.cloth;
  switch (f.bust) {
    case Bust::Shirt:
      shoulders(cr, 48, 74);
      shadeFill(cr, c, kCx, 84, 40);
      outline(cr, c);
      break;
    case Bust::Blob:
      // No shoulders: the body spreads out under the head.
      cairo_save(cr);
      cairo_translate(cr, kCx, 96);
      // Upper half of an ellipse 104 wide and 26 tall, centred on y 96: angles π to 2π run over
      // the top because y grows downward.
      cairo_scale(cr, 52, 26);
      cairo_arc(cr, 0, 0, 1, M_PI, 2 * M_PI);
      cairo_restore(cr);
      cairo_close_path(cr);
      shadeFill(cr, c, kCx, 84, 44);
      outline(cr, c);
      break;
    case Bust::Sweater:
      shoulders(cr, 46, 76);
      shadeFill(cr, c, kCx, 84, 40);
      outline(cr, c);
      // Three knit lines at y 86, 90 and 94, each 1 shorter at both ends than the one above.
      for (int i = 0; i < 3; ++i) {
        cairo_move_to(cr, kCx - 44 + i, 86 + i * 4);
        cairo_line_to(cr, kCx + 44 - i, 86 + i * 4);
      }
      setColour(cr, {1, 1, 1}, 0.5);
      cairo_set_line_width(cr, 1.2);
      cairo_stroke(cr);
      break;
    case Bust::Wings:
      // Each wing curves out from beside the chin to the bottom edge, with three feather lines on
      // it.
      for (int s = -1; s <= 1; s += 2) {
        cairo_move_to(cr, kCx + s * 14, 70);
        cairo_curve_to(cr, kCx + s * 40, 62, kCx + s * 54, 76, kCx + s * 52, 96);
        cairo_line_to(cr, kCx + s * 10, 96);
        cairo_close_path(cr);
        shadeFill(cr, c, kCx + s * 34, 82, 30);
        outline(cr, c, 1.5);
        for (int i = 0; i < 3; ++i) {
          cairo_move_to(cr, kCx + s * (24 + i * 8), 78 + i * 2);
          cairo_line_to(cr, kCx + s * (22 + i * 8), 94);
        }
        setColour(cr, darken(c, 0.4), 0.7);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
      }
      break;
    case Bust::Plates:
      cairo_move_to(cr, kCx - 44, 96);
      cairo_line_to(cr, kCx - 38, 76);
      cairo_line_to(cr, kCx + 38, 76);
      cairo_line_to(cr, kCx + 44, 96);
      cairo_close_path(cr);
      shadeFill(cr, c, kCx, 84, 40);
      outline(cr, c);
      // Two rivets at kCx ± 34.
      for (int s = -1; s <= 1; s += 2) {
        cairo_arc(cr, kCx + s * 34, 84, 2, 0, 2 * M_PI);
        setColour(cr, darken(c, 0.5));
        cairo_fill(cr);
      }
      break;
    case Bust::Armour:
      shoulders(cr, 48, 76);
      shadeFill(cr, c, kCx, 84, 40);
      outline(cr, c);
      for (int s = -1; s <= 1; s += 2) {
        // Half-disc shoulder plates at kCx ± 38, each with three spikes. The middle spike is
        // tallest, with its tip at y 64; the side spikes start at y 79, stop at y 68 and fan out
        // by 2 from the middle one.
        cairo_arc(cr, kCx + s * 38, 86, 13, M_PI, 2 * M_PI);
        cairo_close_path(cr);
        shadeFill(cr, hex(0x8a8a90), kCx + s * 38, 82, 13);
        outline(cr, hex(0x8a8a90), 1.5);
        for (int k = -1; k <= 1; ++k) {
          double x = kCx + s * 38 + k * 7;
          cairo_move_to(cr, x - 3, 76 + std::abs(k) * 3);
          cairo_line_to(cr, x + k * 2, 64 + std::abs(k) * 4);
          cairo_line_to(cr, x + 3, 76 + std::abs(k) * 3);
          cairo_close_path(cr);
        }
        setColour(cr, hex(0xd8d4c8));
        cairo_fill_preserve(cr);
        outline(cr, hex(0xd8d4c8), 1);
      }
      break;
    case Bust::Robe:
    case Bust::Cape:
      // A high collar flaring up behind the head, then the shoulders.
      for (int s = -1; s <= 1; s += 2) {
        cairo_move_to(cr, kCx + s * 8, 84);
        // The collar flaps are drawn before the shoulders, so the body covers their lower ends;
        // the cape's flaps rise to y 34 and the robe's to y 44.
        cairo_line_to(cr, kCx + s * 46, f.bust == Bust::Cape ? 34 : 44);
        cairo_line_to(cr, kCx + s * 40, 80);
        cairo_close_path(cr);
        shadeFill(cr, lighten(c, 0.15), kCx + s * 30, 60, 30);
        outline(cr, c, 1.5);
      }
      shoulders(cr, 50, 74);
      shadeFill(cr, c, kCx, 84, 40);
      outline(cr, c);
      if (f.bust == Bust::Cape) {
        // Gold clasp at the chest, on the cape only.
        cairo_arc(cr, kCx, 88, 5, 0, 2 * M_PI);
        shadeFill(cr, hex(0xffc820), kCx, 88, 5);
        outline(cr, hex(0xffc820), 1.2);
      }
      break;
  }
}

// Paints one face back to front: backdrop, motif, bust, then the horns and crown for BigHorns,
// ears, head, muzzle, visor, blush, eyes, nose, mouth, whiskers, gills, scar and the other hats.
// Each later part covers the earlier ones, so this order decides what shows. level only seeds the
// motif.
void drawFace(cairo_t* cr, const FaceLook& f, int level) {
  // Backdrop: calm at the start, stormier for stronger rivals.
  cairo_pattern_t* bg = cairo_pattern_create_radial(kCx, kCy - 6, 6, kCx, kCy, 72);
  addStop(bg, 0, f.back1);
  addStop(bg, 1, f.back2);
  cairo_set_source(cr, bg);
  cairo_paint(cr);
  cairo_pattern_destroy(bg);
  drawAccent(cr, f, level);
  drawBust(cr, f);

  // For BigHorns, the horns and crown go behind the head, whose top at kCy - 34 hides their lower
  // parts.
  if (f.hat == Hat::BigHorns) drawHat(cr, f);
  drawEars(cr, f);
  headPath(cr, f.head);
  // The head is shaded around its centre with radius 34, whatever its shape.
  shadeFill(cr, f.skin, kCx, kCy, 34);
  outline(cr, f.skin);
  if (f.belly) {
    // Lighter muzzle.
    cairo_save(cr);
    cairo_translate(cr, kCx, kCy + 14);
    cairo_scale(cr, 20, 13);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    setColour(cr, lighten(f.skin, 0.45), 0.7);
    cairo_fill(cr);
  }
  if (f.head == Head::Square) {
    // Robot visor and rivets.
    roundedRect(cr, kCx - 26, kCy - 16, 52, 22, 8);
    setColour(cr, hex(0x101820));
    cairo_fill(cr);
    // Rivets at the four corners, at kCx ± 26 and kCy ± 24.
    for (int s = -1; s <= 1; s += 2) {
      cairo_arc(cr, kCx + s * 26, kCy - 24, 2, 0, 2 * M_PI);
      cairo_arc(cr, kCx + s * 26, kCy + 24, 2, 0, 2 * M_PI);
      setColour(cr, hex(0x505860));
      cairo_fill(cr);
    }
  }
  if (f.blush) {
    for (int s = -1; s <= 1; s += 2) {
      cairo_arc(cr, kCx + s * 21, kCy + 9, 5, 0, 2 * M_PI);
      setColour(cr, hex(0xff6a7a), 0.35);
      cairo_fill(cr);
    }
  }
  drawEyes(cr, f);
  // No nose on beaks, square heads or finned heads.
  if (f.mouth != Mouth::Beak && f.head != Head::Square && f.ears != Ears::Fin) {
    // Nose.
    cairo_save(cr);
    cairo_translate(cr, kCx, kCy + 6);
    cairo_scale(cr, 3.5, 2.5);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    setColour(cr, darken(f.skin, 0.45));
    cairo_fill(cr);
  }
  drawMouth(cr, f);
  if (f.whiskers) {
    for (int s = -1; s <= 1; s += 2)
      for (int i = 0; i < 3; ++i) {
        // Three whiskers per side fan out from the cheeks and are stroked together.
        cairo_move_to(cr, kCx + s * 12, kCy + 9 + i * 3);
        cairo_line_to(cr, kCx + s * 32, kCy + 5 + i * 5);
      }
    setColour(cr, hex(0x301808), 0.8);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  }
  if (f.ears == Ears::Fin) {
    // Gill slits.
    for (int s = -1; s <= 1; s += 2)
      for (int i = 0; i < 3; ++i) {
        // Three gill curves per side, 30 to 36 out from the centre, each bowing towards it.
        cairo_move_to(cr, kCx + s * (30 + i * 3), kCy + 2);
        cairo_curve_to(cr, kCx + s * (28 + i * 3), kCy + 8, kCx + s * (28 + i * 3), kCy + 12,
                       kCx + s * (30 + i * 3), kCy + 16);
      }
    setColour(cr, darken(f.skin, 0.6), 0.8);
    cairo_set_line_width(cr, 1.3);
    cairo_stroke(cr);
  }
  if (f.scar) {
    // One scar line on the right cheek, with three short stitches across it.
    cairo_move_to(cr, kCx + 18, kCy - 16);
    cairo_line_to(cr, kCx + 26, kCy + 4);
    for (int i = 0; i < 3; ++i) {
      cairo_move_to(cr, kCx + 17 + i * 3, kCy - 8 + i * 5);
      cairo_line_to(cr, kCx + 25 + i * 3, kCy - 11 + i * 5);
    }
    setColour(cr, darken(f.skin, 0.6), 0.9);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
  }
  // Drawn last, so caps, crowns and wizard hats cover the brows and the top of the head.
  if (f.hat != Hat::BigHorns) drawHat(cr, f);
}

}  // namespace

// Face 0 gives you.tga, face 1 you2.tga, face 2 cpu1.tga and face 12 cpu11.tga, so the numbers
// after cpu start at 1 once the humans are past.
std::string faceFileName(int face) {
  if (face == 0) return "you.tga";
  if (face == 1) return "you2.tga";
  return "cpu" + std::to_string(face - 1) + ".tga";
}

// face indexes kLooks without a check, so it must lie in 0 .. kFaces - 1. Humans use level 0, and
// face n from 2 up uses level n - 1, the same number as in its file name; that level seeds the
// motif. The Ctx wrapper is passed where drawFace takes a cairo_t*.
Image makeFace(int face) {
  Image image(kFaceSize.width, kFaceSize.height);
  Ctx cr(image);
  drawFace(cr, kLooks[face], face < 2 ? 0 : face - 1);
  return image;
}

}  // namespace gfx
