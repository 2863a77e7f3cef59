/*
 * Draws everything that comes from the controls sheet texture: rectangles of it, tinted fills, a
 * nine-piece focus frame, and proportional text whose glyph columns are read from a metrics file.
 * load reads the picture and the metrics once; free drops only the picture. Each drawing method
 * does nothing while the picture is missing, though drawText still returns true when every
 * character has a glyph. Text is decoded from UTF-8 to code points, and only codes 32..127 and
 * 160..255 can have glyphs.
 */
#include "app/ControlsSheet.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/KSystem.h"

namespace {

// Each character advances by its glyph width minus 3.
constexpr int kGlyphGap = -3;  // the outlines of neighbours overlap

// The code points of UTF-8 text; a broken sequence gives 0xFFFD.
std::vector<unsigned> codePoints(const std::string& text) {
  std::vector<unsigned> codes;
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The lead byte gives the number of continuation bytes: 0xxxxxxx none, 110xxxxx one, 1110xxxx
    // two, 11110xxx three; any other lead byte is broken.
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // A sequence that would run past the end of the text gives 0xFFFD and skips a single byte.
    if (extra < 0 || i + static_cast<size_t>(extra) > text.size() - 1) {
      codes.push_back(0xfffd);
      ++i;
      continue;
    }
    // The mask keeps the lead byte's payload bits: 0x1f, 0x0f or 0x07. For "é", C3 A9: (0x03 << 6)
    // | 0x29 = 0xE9.
    unsigned code = extra == 0 ? c : c & (0x3f >> extra);
    for (int k = 1; k <= extra; ++k) code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3f);
    codes.push_back(code);
    i += static_cast<size_t>(extra) + 1;
  }
  return codes;
}

}  // namespace

void ControlsSheet::load() {
  // load after free reads both files again, because the picture pointer is then empty.
  if (picture_) return;
  picture_ = std::make_unique<KGraphic>();
  picture_->LoadPicture(MakeFullPath("data\\gfx\\controls.tga"), true, false, true);
  std::ifstream metrics(MakeFullPath("data\\gfx\\controls-font.txt"));
  std::string line;
  while (std::getline(metrics, line)) {
    std::istringstream in(line);
    unsigned code = 0;
    Glyph g;
    // Each line holds a code and the glyph's first and last columns; blank lines, lines starting
    // with '#' and lines that do not parse are skipped.
    if (line.empty() || line[0] == '#' || !(in >> code >> g.x1 >> g.x2)) continue;
    // This is the same range that glyph() accepts.
    if (code < 32 || code > 255 || (code >= 128 && code < 160)) continue;
    const gfx::Rect cell = gfx::controls::glyphCell(gfx::controls::glyphIndex(code));
    // A glyph is kept only if it is non-empty and lies inside its own cell; otherwise the code
    // keeps x1 == x2 and has no glyph. A later line for the same code replaces an earlier one.
    if (g.x1 >= cell.x1 && g.x2 <= cell.x2 && g.x1 < g.x2) glyphs_[static_cast<size_t>(gfx::controls::glyphIndex(code))] = g;
  }
}

void ControlsSheet::free() { picture_.reset(); }

const ControlsSheet::Glyph* ControlsSheet::glyph(unsigned code) const {
  if (code < 32 || code > 255 || (code >= 128 && code < 160)) return nullptr;
  const Glyph& g = glyphs_[static_cast<size_t>(gfx::controls::glyphIndex(code))];
  // x1 < x2 marks a glyph that load accepted.
  return g.x1 < g.x2 ? &g : nullptr;
}

void ControlsSheet::fill(int x, int y, int w, int h, float r, float g, float b, float a) {
  if (!picture_) return;
  const gfx::Rect& white = gfx::controls::kWhite;
  KGraphic::SetColor(r, g, b, a);
  // The middle of the white patch, away from its filtered edges.
  picture_->StretchAlpha(static_cast<float>(white.x1 + 4), static_cast<float>(white.y1 + 4),
                         static_cast<float>(white.x2 - 4), static_cast<float>(white.y2 - 4), static_cast<float>(x),
                         static_cast<float>(y), static_cast<float>(x + w), static_cast<float>(y + h));
  // The colour goes back to white so later blits are not tinted.
  KGraphic::SetColor(1.0f, 1.0f, 1.0f, 1.0f);
}

void ControlsSheet::blit(const gfx::Rect& r, int x, int y, float alpha) {
  if (!picture_) return;
  // Full alpha uses a plain alpha blit; anything less goes through BlitEx with that alpha.
  if (alpha >= 1.0f)
    picture_->BlitAlpha(static_cast<float>(r.x1), static_cast<float>(r.y1), static_cast<float>(r.x2),
                        static_cast<float>(r.y2), static_cast<int16_t>(x), static_cast<int16_t>(y), false, false);
  else
    picture_->BlitEx(static_cast<float>(r.x1), static_cast<float>(r.y1), static_cast<float>(r.x2),
                     static_cast<float>(r.y2), static_cast<int16_t>(x), static_cast<int16_t>(y), 0.0f, 1.0f, alpha,
                     false, false);
}

// Nine pieces: the corners as drawn, the edges and the middle stretched.
void ControlsSheet::drawFocusFrame(int x, int y, int w, int h) {
  if (!picture_) return;
  const gfx::Rect& f = gfx::controls::kFocusFrame;
  constexpr int kCorner = 14;
  // Corners are 14 pixels, and the frame reaches 5 pixels beyond the box on each side. For w =
  // 100, x runs from x - 5 to x + 105, and the stretched middle strip from x + 9 to x + 91.
  const int sx[4] = {f.x1, f.x1 + kCorner, f.x2 - kCorner, f.x2};
  const int sy[4] = {f.y1, f.y1 + kCorner, f.y2 - kCorner, f.y2};
  const int dx[4] = {x - 5, x - 5 + kCorner, x + w + 5 - kCorner, x + w + 5};
  const int dy[4] = {y - 5, y - 5 + kCorner, y + h + 5 - kCorner, y + h + 5};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      if (i == 1 && j == 1) continue;  // the frame is hollow
      picture_->StretchAlpha(static_cast<float>(sx[i]), static_cast<float>(sy[j]), static_cast<float>(sx[i + 1]),
                             static_cast<float>(sy[j + 1]), static_cast<float>(dx[i]), static_cast<float>(dy[j]),
                             static_cast<float>(dx[i + 1]), static_cast<float>(dy[j + 1]));
    }
}

int ControlsSheet::textWidth(const std::string& text) const {
  int width = 0;
  // Characters without a glyph add nothing. The last gap is taken off again: glyphs 10 and 12 wide
  // give (10 - 3) + (12 - 3) + 3 = 19.
  for (unsigned code : codePoints(text))
    if (const Glyph* g = glyph(code)) width += g->x2 - g->x1 + kGlyphGap;
  return std::max(0, width - kGlyphGap);
}

bool ControlsSheet::drawText(const std::string& text, int centreX, int y) {
  const std::vector<unsigned> codes = codePoints(text);
  // All characters are checked before any is drawn, so a refused text leaves nothing half-drawn.
  for (unsigned code : codes)
    if (!glyph(code)) return false;
  int x = centreX - textWidth(text) / 2;
  for (unsigned code : codes) {
    const Glyph& g = *glyph(code);
    const gfx::Rect cell = gfx::controls::glyphCell(gfx::controls::glyphIndex(code));
    if (picture_)
      picture_->BlitAlpha(static_cast<float>(g.x1), static_cast<float>(cell.y1), static_cast<float>(g.x2),
                          static_cast<float>(cell.y2), static_cast<int16_t>(x), static_cast<int16_t>(y), false, false);
    // The pen advances even without a picture, keeping the layout the same as textWidth.
    x += g.x2 - g.x1 + kGlyphGap;
  }
  return true;
}

ControlsSheet& controlsSheet() {
  // One sheet, shared by every caller.
  static ControlsSheet sheet;
  return sheet;
}
