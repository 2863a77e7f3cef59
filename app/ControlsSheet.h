// The controls screen's sheet (data/gfx/controls.tga): its captions and
// plates, the focus frame every menu draws, and the lettering that writes
// key names as the player's keyboard layout labels them.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/KGraphic.h"
#include "tools/gfxgen/Rects.h"

class ControlsSheet {
 public:
  // Loads the picture and the glyph columns once; free() gives the texture
  // back while a match runs.
  void load();
  void free();
  bool loaded() const { return picture_ != nullptr; }

  void blit(const gfx::Rect& r, int x, int y, float alpha = 1.0f);
  // The rectangle (x, y, w, h) of the screen in one colour.
  void fill(int x, int y, int w, int h, float r, float g, float b, float a);
  // The gold frame around the rectangle (x, y, w, h) of the screen.
  void drawFocusFrame(int x, int y, int w, int h);
  // UTF-8 text centred on centreX, its cells' top at y; false (nothing
  // drawn) when a character has no glyph.
  bool drawText(const std::string& text, int centreX, int y);
  int textWidth(const std::string& text) const;

 private:
  struct Glyph {
    int x1 = 0, x2 = 0;  // columns in the sheet; x1 == x2: no glyph
  };
  const Glyph* glyph(unsigned code) const;
  std::unique_ptr<KGraphic> picture_;
  std::array<Glyph, gfx::controls::kGlyphsPerRow * gfx::controls::kGlyphRows> glyphs_{};
};

ControlsSheet& controlsSheet();
