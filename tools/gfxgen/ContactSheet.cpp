// Contact sheets for looking at the art: the atlas with frame numbers, the
// sprite sheets with every rectangle outlined and named, and the rest.
#include <string>
#include <vector>

#include "tools/gfxgen/ContactSheet.h"
#include "tools/gfxgen/Paint.h"
#include "tools/gfxgen/Rects.h"

namespace gfx {

namespace {

// Tiles the area with 16-pixel squares whose shade alternates with the parity of column plus row,
// so the transparent parts of the art stand out; squares running past the right or bottom edge are
// cut off by the surface.
void checker(cairo_t* cr, double w, double h) {
  for (int y = 0; y < h; y += 16)
    for (int x = 0; x < w; x += 16) {
      cairo_rectangle(cr, x, y, 16, 16);
      setColour(cr, ((x + y) / 16) % 2 ? hex(0x3a3a44) : hex(0x2a2a32));
      cairo_fill(cr);
    }
}

// Strokes the text path in black 2.5 wide, then fills the same path in c, so the label reads on
// both light and dark art; x,y is where the baseline starts.
void tag(cairo_t* cr, const std::string& s, double x, double y, Rgb c) {
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 10);
  cairo_move_to(cr, x, y);
  cairo_text_path(cr, s.c_str());
  setColour(cr, {0, 0, 0});
  cairo_set_line_width(cr, 2.5);
  cairo_stroke_preserve(cr);
  setColour(cr, c);
  cairo_fill(cr);
}

// Copies sheet over a checkerboard and outlines each rectangle in translucent magenta. The
// half-pixel offset and the one-pixel shrink put the 1-wide line on the rectangle's first and last
// pixel rows and columns.
Image outlined(const Image& sheet, const std::vector<Rect>& rects) {
  Image out(sheet.width(), sheet.height());
  Ctx cr(out);
  checker(cr, out.width(), out.height());
  cairo_set_source_surface(cr, sheet.surface(), 0, 0);
  cairo_paint(cr);
  for (const Rect& r : rects) {
    cairo_rectangle(cr, r.x1 + 0.5, r.y1 + 0.5, r.width() - 1, r.height() - 1);
    setColour(cr, hex(0xff3aff), 0.8);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // Names go only inside rectangles wider than 30 and taller than 12, where a 10-point label
    // fits below the top edge.
    if (r.width() > 30 && r.height() > 12) tag(cr, r.name, r.x1 + 2, r.y1 + 10, hex(0xffff80));
  }
  return out;
}

}  // namespace

void writeContactSheets(const std::string& dir, const Image& atlasImage, const Image& crops,
                        const std::vector<const Image*>& panels, const std::vector<const Image*>& others) {
  writePng(outlined(crops, crops::all()), dir + "/crops.png");
  for (size_t i = 0; i < panels.size(); ++i)
    writePng(outlined(*panels[i], panel::all()), dir + "/panel" + std::to_string(i + 1) + ".png");

  // Atlas: every frame at twice its size with its number.
  const int cols = 16, scale = 2, cw = 42 * scale + 8, ch = 39 * scale + 16;
  // One cell per frame, rounded up to whole rows, plus a last row for the match cursor; with
  // frames 0 to 47 and 16 columns that is (47 + 16) / 16 = 3 rows plus 1. Each cell is 92 by 94:
  // the doubled 42 by 39 frame, with room above it for the number.
  const int rows = (atlas::kLastFrame + cols) / cols + 1;
  Image sheet(cols * cw, rows * ch);
  {
    Ctx cr(sheet);
    checker(cr, sheet.width(), sheet.height());
    auto used = atlas::usedFrames();
    for (int f = 0; f <= atlas::kLastFrame; ++f) {
      double x = (f % cols) * cw + 4, y = (f / cols) * ch + 14;
      cairo_save(cr);
      cairo_translate(cr, x, y);
      cairo_scale(cr, scale, scale);
      cairo_rectangle(cr, 0, 0, 42, 39);
      cairo_clip(cr);
      // Offsetting the atlas by minus the frame's corner brings that frame to the origin; nearest
      // filtering keeps the doubled pixels sharp.
      cairo_set_source_surface(cr, atlasImage.surface(), -atlas::frameX(f), -atlas::frameY(f));
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
      cairo_paint(cr);
      cairo_restore(cr);
      // Frames that usedFrames leaves out get a grey number instead of white.
      tag(cr, std::to_string(f), x, y - 3, used[f] ? hex(0xffffff) : hex(0x808080));
    }
    const Rect& p = atlas::kMatchCursor;
    double x = 4, y = (rows - 1) * ch + 14;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, scale, scale);
    // The filled rectangle limits the copy to the cursor's own area, doubled like the frames.
    cairo_set_source_surface(cr, atlasImage.surface(), -p.x1, -p.y1);
    cairo_rectangle(cr, 0, 0, p.width(), p.height());
    cairo_fill(cr);
    cairo_restore(cr);
    tag(cr, "match cursor", x, y - 3, hex(0xffffff));
  }
  writePng(sheet, dir + "/atlas.png");

  // Everything else side by side at its own size.
  int w = 0, h = 0;
  for (const Image* img : others) {
    w += img->width() + 8;
    h = std::max(h, img->height());
  }
  // Width is capped at 2400; each row is as tall as the tallest image, and there is one row for
  // every started 2400 pixels of total width.
  Image rest(std::min(w, 2400), 8 + (w / 2400 + 1) * (h + 8));
  {
    Ctx cr(rest);
    checker(cr, rest.width(), rest.height());
    int x = 4, y = 4;
    for (const Image* img : others) {
      // Starts a new row when the next image would cross the right edge.
      if (x + img->width() > rest.width()) {
        x = 4;
        y += h + 8;
      }
      cairo_set_source_surface(cr, img->surface(), x, y);
      cairo_paint(cr);
      x += img->width() + 8;
    }
  }
  writePng(rest, dir + "/others.png");
}

}  // namespace gfx
