// The notes an online match shows over the match screen, lettered like the
// pause label on a dark glass plate so they read over every scenery, and
// the main menu's way online.
#include "tools/gfxgen/Paint.h"
#include "tools/gfxgen/Pictures.h"
#include "tools/gfxgen/Rects.h"

namespace gfx {

namespace {

void note(cairo_t* cr, const Rect& r, const char* text) {
  roundedRect(cr, r.x1 + 1, r.y1 + 1, r.width() - 2, r.height() - 2, r.height() / 2.0 - 1);
  setVerticalGradient(cr, r.y1, r.y2, {{0, hex(0x0b2340), 0.82}, {1, hex(0x041222), 0.88}});
  cairo_fill_preserve(cr);
  setColour(cr, hex(0x5fd2ff), 0.7);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  TextStyle style = iceLabel();
  style.font = "Leckerli One";
  style.gloss = 0.4;
  drawText(cr, text, r.x1 + 18, r.y1 + 6, r.width() - 36, r.height() - 12, style);
}

}  // namespace

Image makeOnlineNotes() {
  Image image(kOnlineNotesSize.width, kOnlineNotesSize.height);
  Ctx cr(image);
  note(cr, notes::kWaiting, "Waiting for your opponent...");
  note(cr, notes::kDeclined, "Your opponent declined");
  note(cr, notes::kLeft, "Your opponent left");
  note(cr, notes::kWatchWaiting, "Waiting for the players...");
  TextStyle hint = smallLabel();
  hint.align = 0;
  hint.maxSize = 12;  // the size of the replay hint beside it
  const Rect& r = notes::kMenuEntry;
  drawText(cr, "O: play online (host or join)", r.x1, r.y1, r.width(), r.height(), hint);
  return image;
}

}  // namespace gfx
