// The sprite table of the three menu screens: each row is one rectangle of
// the menu sprites with its place on the screen and its hover pulse.
#pragma once

#include <array>
#include <cstdint>

class KGraphic;

struct MenuItem {
  int32_t id;
  int32_t x1, y1, x2, y2;  // source rectangle in the menu sprites
  int32_t dx, dy;          // destination, top-left corner
  float phase;             // hover pulse, radians; 0 = at rest

  int32_t width() const { return x2 - x1; }
  int32_t height() const { return y2 - y1; }
};

constexpr int kMenuItemCount = 20;
using MenuItems = std::array<MenuItem, kMenuItemCount>;
// The rows as drawn first, every pulse at rest.
const MenuItems& menuItemTable();

// The rows the screens refer to by number.
enum MenuRow {
  kRowOnePlayer = 0, kRowTwoPlayers = 1, kRowOptions = 2, kRowQuit = 3, kRowBack = 4,
  kRowPreviousScenery = 6, kRowNextScenery = 7,
  kRowGameType0 = 8, kRowDifficultyLabel = 11, kRowGroupSizeLine1 = 12, kRowGroupSizeLine2 = 13,
  kRowSetupTitle = 15, kRowGameTypePicture0 = 17,
};

// The x that centres a row on the 640-pixel screen.
inline int32_t centredX(const MenuItem& item) { return (640 - item.width()) / 2; }

// Mouse (already shifted by the screen's offset) over the row placed at
// (x, y); bounds inclusive.
bool isOver(const MenuItem& item, int32_t x, int32_t y, int mouseX, int mouseY);
inline bool isOver(const MenuItem& item, int mouseX, int mouseY) {
  return isOver(item, item.dx, item.dy, mouseX, mouseY);
}

// Hovered items swell and shrink in a slow pulse; others settle back to rest.
void pulse(MenuItem& item, bool hovered);
// At rest the item is drawn blended; while pulsing, zoomed up to 1.2 times.
void drawPulsing(KGraphic& sprites, const MenuItem& item, int32_t x, int32_t y);

void resetPulses(MenuItems& items);
