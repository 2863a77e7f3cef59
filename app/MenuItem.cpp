#include "app/MenuItem.h"

#include <cmath>

#include "engine/KGraphic.h"

// Rows 0..3 are centred; their dx is worked out when they are drawn.
MenuItem menuItems[kMenuItemCount] = {
    {1, 1, 219, 352, 246, 0, 150, 0},        // one-player game
    {2, 1, 250, 224, 278, 0, 190, 0},        // two-player game
    {3, 671, 177, 826, 204, 0, 230, 0},      // options
    {4, 829, 177, 921, 204, 0, 270, 0},      // quit
    {5, 924, 177, 1020, 202, 0, 449, 0},     // back
    {0, 0, 0, 0, 0, 0, 0, 0},
    {7, 750, 1, 789, 45, 370, 220, 0},       // previous scenery
    {8, 792, 1, 831, 45, 570, 220, 0},       // next scenery
    {11, 230, 281, 382, 308, 54, 260, 0},    // game type 0
    {12, 387, 281, 485, 307, 274, 260, 0},   // game type 1
    {13, 490, 281, 613, 308, 446, 260, 0},   // game type 2
    {24, 616, 280, 825, 309, 30, 360, 0},    // difficulty label
    {23, 1, 342, 340, 371, 4, 300, 0},       // group-size caption, first line
    {23, 340, 342, 700, 371, 0, 324, 0},     // group-size caption, second line
    {0, 0, 0, 0, 0, 0, 0, 0},
    {10, 2, 281, 225, 308, 200, 126, 0},     // set-up screen title
    {0, 0, 0, 0, 0, 0, 0, 0},
    {0, 2, 440, 149, 538, 60, 160, 0},       // picture of game type 0
    {0, 153, 440, 301, 538, 250, 160, 0},    // picture of game type 1
    {0, 305, 440, 454, 538, 435, 160, 0},    // picture of game type 2
};

bool isOver(const MenuItem& item, int32_t x, int32_t y, int mouseX, int mouseY) {
  return mouseX >= x && mouseX <= x + item.width() && mouseY >= y && mouseY <= y + item.height();
}

void pulse(MenuItem& item, bool hovered) {
  if (hovered) {
    item.phase += 0.1f;
    if (item.phase >= 6.28f) item.phase = 0.0f;
  } else {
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
    float zoom = (1.0f - std::cos(item.phase)) / 10.0f + 1.0f;
    sprites.BlitEx(x1, y1, x2, y2, static_cast<int16_t>(x), static_cast<int16_t>(y), 0.0f, zoom, 1.0f,
                   false, false);
  }
}

void resetPulses() {
  for (MenuItem& item : menuItems) item.phase = 0.0f;
}
