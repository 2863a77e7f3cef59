// The controls screen's sheet: its captions, seat tabs, key plates, the
// focus frame, the buttons it adds to the options screen, and lettering for
// key names, whose glyph columns go to controls-font.txt.
#include <cstdint>
#include <cstring>
#include <string>

#include "tools/gfxgen/Paint.h"
#include "tools/gfxgen/Pictures.h"
#include "tools/gfxgen/Rects.h"

namespace gfx {

namespace {

void text(cairo_t* cr, const Rect& r, const std::string& s, const TextStyle& style) {
  drawText(cr, s, r.x1, r.y1, r.width(), r.height(), style);
}

// Encodes a code point below 0x800 as UTF-8: one byte below 0x80, otherwise two; 233, for
// instance, gives 0xc3 (0xc0 | 3) then 0xa9 (0x80 | 41).
std::string utf8(unsigned code) {
  std::string s;
  if (code < 0x80) {
    s += static_cast<char>(code);
  } else {
    s += static_cast<char>(0xc0 | (code >> 6));
    s += static_cast<char>(0x80 | (code & 0x3f));
  }
  return s;
}

// The white lettering of the menu buttons, at a given largest size.
TextStyle buttonLettering(double size) {
  // Starts from the menu buttons' white style, drops the padding and shadow, and sets a 1.8
  // outline.
  TextStyle style = whiteButton();
  style.pad = 0;
  style.outlineWidth = 1.8;
  style.shadow = 0;
  style.maxSize = size;
  style.baseline = true;
  return style;
}

// The white lettering of the screens' key lines.
TextStyle tipLettering(double size) {
  // Keeps the base style's padding but sets a 2.2 outline and a 0.5 shadow.
  TextStyle style = whiteButton();
  style.outlineWidth = 2.2;
  style.shadow = 0.5;
  style.maxSize = size;
  return style;
}

// Fills the current path with the source set and outlines it.
void fillOutlined(cairo_t* cr, Rgb outline, double width) {
  // The preserved path is stroked after the fill, so half the outline width lies over the filled
  // edge.
  cairo_fill_preserve(cr);
  setColour(cr, outline);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

// A plate with a caption, as the menu buttons have.
void plate(cairo_t* cr, const Rect& r, const std::string& caption, Rgb base, Rgb rim) {
  // Clipping to r keeps the plate's rim and caption inside their sheet rectangle. The caption is
  // inset by 0.4 of the height at each end, so a plate 40 high leaves 16 pixels at each end and 37
  // pixels of height for the text.
  cairo_save(cr);
  cairo_rectangle(cr, r.x1, r.y1, r.width(), r.height());
  cairo_clip(cr);
  glossyPlate(cr, r.x1 + 1, r.y1 + 0.5, r.width() - 2, r.height() - 1, base, rim, 1.5);
  if (!caption.empty())
    drawText(cr, caption, r.x1 + r.height() * 0.4, r.y1 + 0.5, r.width() - r.height() * 0.8, r.height() - 3,
             buttonLettering(19));
  cairo_restore(cr);
}

// The first and last columns of a cell with any ink; a blank glyph (space)
// gets a third of the cell.
void inkColumns(const Image& image, const Rect& cell, int& x1, int& x2) {
  // The flush is needed because the caller's context may still hold pending drawing. Each pixel is
  // then read as a 32-bit word whose top byte is taken as alpha, as in cairo's ARGB32 layout.
  cairo_surface_flush(image.surface());
  const unsigned char* data = cairo_image_surface_get_data(image.surface());
  const int stride = cairo_image_surface_get_stride(image.surface());
  // Starts x1 at the right edge and x2 at the left, so any inked pixel pulls both inward; x2 ends
  // one past the last inked column.
  x1 = cell.x2;
  x2 = cell.x1;
  for (int y = cell.y1; y < cell.y2; ++y)
    for (int x = cell.x1; x < cell.x2; ++x) {
      uint32_t pixel;
      std::memcpy(&pixel, data + y * stride + x * 4, 4);
      if ((pixel >> 24) < 96) continue;  // the faint rim of the antialiasing
      if (x < x1) x1 = x;
      if (x + 1 > x2) x2 = x + 1;
    }
  // No pixel reached alpha 96 of 255: a cell 30 wide starting at x 60 then gives 60 and 70.
  if (x1 >= x2) {
    x1 = cell.x1;
    x2 = cell.x1 + cell.width() / 3;
  }
}

// The replays screen's title, row plate, kept mark, buttons and lines, and
// the replay viewer's timeline pieces and key line.
void drawReplayControls(cairo_t* cr) {
  screenTitleTab(cr, controls::kReplaysTitle, "REPLAYS");
  {
    const Rect& r = controls::kRecordingRow;
    // Inset by half the outline width, so the 1.5-wide stroke stays inside the rectangle.
    roundedRect(cr, r.x1 + 1.5, r.y1 + 1.5, r.width() - 3, r.height() - 3, 10);
    setVerticalGradient(cr, r.y1, r.y2, {{0, hex(0x14406a), 0.88}, {1, hex(0x08203c), 0.88}});
    fillOutlined(cr, hex(0x6aa8cc), 1.5);
  }
  {
    const Rect& r = controls::kKeptMark;
    const double cx = r.x1 + r.width() / 2.0, cy = r.y1 + r.height() / 2.0;
    // A five-pointed star with outer radius 15 and inner radius 6.5, centred in the mark's
    // rectangle; its gradient spans the rectangle less 3 pixels at the top and bottom.
    starPath(cr, cx, cy, 15, 6.5, 5, 0);
    setVerticalGradient(cr, r.y1 + 3, r.y2 - 3, {{0, hex(0xfff4d0)}, {1, hex(0xffa020)}});
    fillOutlined(cr, hex(0x3a1a04), 1.5);
  }
  const Rgb rim = hex(0xffe08a);
  plate(cr, controls::kWatch, "Watch", hex(0x1cb04a), rim);
  plate(cr, controls::kKeep, "Keep", hex(0xd0801a), rim);
  plate(cr, controls::kUnkeep, "Unkeep", hex(0x5a6a78), rim);
  plate(cr, controls::kDelete, "Delete", hex(0xb02a2a), rim);
  plate(cr, controls::kDeleteYes, "Yes, delete", hex(0xb02a2a), rim);
  plate(cr, controls::kDeleteNo, "No", hex(0x1a8cb8), rim);
  TextStyle question = goldLabel();
  question.maxSize = 22;
  text(cr, controls::kDeleteQuestion, "Delete this recording?", question);
  {
    const Rect& r = controls::kWhite;
    cairo_rectangle(cr, r.x1, r.y1, r.width(), r.height());
    setColour(cr, {1, 1, 1});
    cairo_fill(cr);
  }
  {
    const Rect& r = controls::kTimelineKnob;
    roundedRect(cr, r.x1 + 3, r.y1 + 2, r.width() - 6, r.height() - 4, 5);
    setVerticalGradient(cr, r.y1, r.y2, {{0, hex(0xfff4d0)}, {1, hex(0xffb030)}});
    fillOutlined(cr, hex(0x3a1a04), 1.5);
  }
  text(cr, controls::kReplaysHint, "Enter: choose   K: keep   Backspace: delete   Escape: back", tipLettering(18));
  text(cr, controls::kNoRecordings, "No match recorded yet", tipLettering(18));
  text(cr, controls::kViewerHint, "Space: pause   Left/Right: 5 s   , .: a frame   Up/Down: speed   0-9, E: jump",
       tipLettering(16));
}

}  // namespace

Image makeControlsSheet(std::string& fontMetrics) {
  Image image(kControlsSize.width, kControlsSize.height);
  Ctx cr(image);
  const TextStyle glyph = buttonLettering(17);
  for (int i = 0; i < controls::kGlyphsPerRow * controls::kGlyphRows; ++i) {
    // The first 96 cells hold codes 32 to 127 and the rest run on from 160. The metrics loop at
    // the end repeats this mapping, so the two must change together.
    const unsigned code = i < 96 ? 32u + i : 160u + (i - 96);
    // These cells stay empty, so inkColumns later gives their codes the blank width of a third of
    // a cell.
    if (code == 127 || code == 160 || code == 173) continue;  // no glyphs: delete, no-break space, soft hyphen
    text(cr, controls::glyphCell(i), utf8(code), glyph);
  }

  screenTitleTab(cr, controls::kTitle, "CONTROLS");
  const Rgb choiceRim = hex(0xffeab0), teal = hex(0x1a8cb8), rim = hex(0xffe08a);
  const char* seats[] = {"One player", "Two players: left", "Two players: right"};
  for (int s = 0; s < 3; ++s) plate(cr, controls::kSeatTabs[s], seats[s], hex(0x7a34f0), choiceRim);

  TextStyle gold = goldLabel();
  // One style copy serves both the left-aligned action names and the centred column headers.
  gold.align = 0;
  gold.maxSize = 21;
  const char* actions[] = {"Slide left", "Slide right", "Drop faster", "Turn", "Second turn"};
  for (int a = 0; a < 5; ++a) text(cr, controls::kActions[a], actions[a], gold);
  gold.align = 0.5;
  text(cr, controls::kKeysHeader, "Keys", gold);
  text(cr, controls::kPadHeader, "Pad", gold);

  plate(cr, controls::kKeyPlate, "", hex(0x15506e), hex(0x8fd8ff));
  plate(cr, controls::kClashPlate, "", hex(0xb02a2a), hex(0xffc0a0));
  {
    const Rect& r = controls::kFocusFrame;
    roundedRect(cr, r.x1 + 2, r.y1 + 2, r.width() - 4, r.height() - 4, 13);
    setColour(cr, hex(0xffd54a));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
  }
  plate(cr, controls::kReset, "Reset to defaults", hex(0xd0801a), hex(0xfff0c0));
  plate(cr, controls::kControlsButton, "Controls", teal, rim);
  plate(cr, controls::kDialogShown, "Start-up dialog: shown", teal, rim);
  plate(cr, controls::kDialogSkipped, "Start-up dialog: skipped", hex(0x5a6a78), rim);

  const TextStyle tip = tipLettering(20);
  text(cr, controls::kPressPrompt, "Press a key or a pad button", tip);
  text(cr, controls::kHint, "Enter: change   Backspace: clear   Escape: back", tip);
  TextStyle warn = goldLabel();
  warn.top = hex(0xffd0c0);
  warn.bottom = hex(0xff4030);
  warn.maxSize = 20;
  text(cr, controls::kClashWarning, "Key used twice!", warn);

  drawReplayControls(cr);

  // Runs after all drawing, so the measured columns see the finished glyphs. Each line holds the
  // code and the glyph's first and one-past-last inked columns, in sheet pixels.
  fontMetrics = "# code x1 x2: the columns of each glyph in controls.tga\n";
  for (int i = 0; i < controls::kGlyphsPerRow * controls::kGlyphRows; ++i) {
    const unsigned code = i < 96 ? 32u + i : 160u + (i - 96);
    int x1 = 0, x2 = 0;
    inkColumns(image, controls::glyphCell(i), x1, x2);
    fontMetrics += std::to_string(code) + " " + std::to_string(x1) + " " + std::to_string(x2) + "\n";
  }
  return image;
}

}  // namespace gfx
