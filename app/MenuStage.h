// What the menu screens share while the menu is open: its two pictures, the
// slide of the panels, the bouncing title, the back button and the menu's
// own mouse cursor. The main menu owns it and lends it to the screens it
// opens; each screen draws on it and leaves it as the next one expects.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "app/MenuItem.h"
#include "engine/KGraphic.h"

struct MenuStage {
  std::unique_ptr<KGraphic> background;  // data\gfx\mainscreen.tga
  std::unique_ptr<KGraphic> sprites;     // data\gfx\crops.tga

  int32_t slideX = 640;   // offset of the sliding items; 0 = in place
  int32_t slideVel = -20;  // change of slideX per frame
  int32_t titleDrop = 200;  // how far the title still hangs above its bounce
  int32_t backX = -100;  // x of the back button; -100 = hidden
  int32_t backVel = 5;
  float titlePhaseA = 0.0f;  // bounce of the title halves, kept between visits
  float titlePhaseB = 2.0f;
  int32_t year = 0;
  bool replayHint = false;  // the main menu's "R: the last match" line
  MenuItems items = menuItemTable();  // where the sprites stand, and their pulses

  // Loads what is missing (a missing file is reported once, on its load).
  void loadPictures();
  // Frees the pictures for a match, which needs the texture memory.
  void freePictures();

  void drawBackground() const;
  // Advances and draws the title, the corner label, the year and the hint.
  void drawTitle();
  void drawCursor() const;
  // Moves and draws the back button: true on the frame it is clicked.
  bool backButton();
  // Shows the back button in place at once, for a screen opened without a slide.
  void showBack();
  void hideBack();
};

// One small digit of the year label: its columns in the sprites and where
// it is drawn.
struct YearDigit {
  int32_t x1, x2, x;
};
std::vector<YearDigit> yearDigits(int32_t year);
