/*
 * Holds the fixed sprite table of the menu screens and the hover pulse that swells a row. Once a
 * frame, pulse advances or settles each item's phase. drawPulsing turns that phase into a zoom,
 * and resetPulses puts every row back at rest. isOver is the hit test that decides which rows
 * count as hovered.
 */
#include "app/MenuItem.h"

#include <cmath>

#include "engine/KGraphic.h"
#include "tools/gfxgen/Rects.h"

namespace {
// A row: its id, its picture in the menu sprites and where it stands.
constexpr MenuItem row(int32_t id, const gfx::Rect& r, int32_t dx, int32_t dy) {
  // Copies the crop's corners as the source rectangle and starts the pulse at rest.
  return {id, r.x1, r.y1, r.x2, r.y2, dx, dy, 0.0f};
}
// Fills slots 5, 14 and 16 with an empty rectangle.
constexpr MenuItem kUnused{0, 0, 0, 0, 0, 0, 0, 0.0f};

// Rows 0..3 are centred; their dx is worked out when they are drawn.
constexpr MenuItems kMenuItems = {
    row(1, gfx::crops::kOnePlayer, 0, 150),
    row(2, gfx::crops::kTwoPlayers, 0, 190),
    row(3, gfx::crops::kOptions, 0, 230),
    row(4, gfx::crops::kQuit, 0, 270),
    row(5, gfx::crops::kBack, 0, 449),
    kUnused,
    row(7, gfx::crops::kArrowPrev, 370, 220),  // previous scenery
    row(8, gfx::crops::kArrowNext, 570, 220),  // next scenery
    row(11, gfx::crops::kGameTypeButtons[0], 54, 260),
    row(12, gfx::crops::kGameTypeButtons[1], 274, 260),
    row(13, gfx::crops::kGameTypeButtons[2], 446, 260),
    row(24, gfx::crops::kDifficultyLabel, 30, 360),
    row(23, gfx::crops::kGroupCaption1, 4, 300),  // group-size caption, first line
    row(23, gfx::crops::kGroupCaption2, 0, 324),  // and its second line
    kUnused,
    row(10, gfx::crops::kSetupTitle, 200, 126),
    kUnused,
    row(0, gfx::crops::kGameTypePictures[0], 60, 160),
    row(0, gfx::crops::kGameTypePictures[1], 250, 160),
    row(0, gfx::crops::kGameTypePictures[2], 435, 160),
};

}  // namespace

const MenuItems& menuItemTable() { return kMenuItems; }

bool isOver(const MenuItem& item, int32_t x, int32_t y, int mouseX, int mouseY) {
  return mouseX >= x && mouseX <= x + item.width() && mouseY >= y && mouseY <= y + item.height();
}

void pulse(MenuItem& item, bool hovered) {
  if (hovered) {
    item.phase += 0.1f;
    // 6.28 is about 2π, so at 0.1 a frame one swell and shrink takes about 63 frames before the
    // phase wraps to 0.
    if (item.phase >= 6.28f) item.phase = 0.0f;
  } else {
    // Settles twice as fast as it grows and clamps at exactly 0, which is the value drawPulsing
    // tests for rest.
    item.phase -= 0.2f;
    if (item.phase <= 0.0f) item.phase = 0.0f;
  }
}

void drawPulsing(KGraphic& sprites, const MenuItem& item, int32_t x, int32_t y) {
  auto x1 = static_cast<float>(item.x1), y1 = static_cast<float>(item.y1);
  auto x2 = static_cast<float>(item.x2), y2 = static_cast<float>(item.y2);
  if (item.phase == 0.0f) {
    sprites.BlitAlpha(x1, y1, x2, y2, static_cast<int16_t>(x), static_cast<int16_t>(y), false, false);
  } else {
    // The zoom runs from 1 at phase 0 to 1.2 at π. Example: phase 1.57 gives cos ≈ 0, so the zoom
    // is about 1.1.
    float zoom = (1.0f - std::cos(item.phase)) / 10.0f + 1.0f;
    sprites.BlitEx(x1, y1, x2, y2, static_cast<int16_t>(x), static_cast<int16_t>(y), 0.0f, zoom, 1.0f,
                   false, false);
  }
}

void resetPulses(MenuItems& items) {
  for (MenuItem& item : items) item.phase = 0.0f;
}
