// Blits of the art's rectangles, as the picture generator lays them out
// (tools/gfxgen/Rects.h): the game cuts the pictures where they were drawn.
#pragma once

#include <cstdint>

#include "engine/KGraphic.h"
#include "tools/gfxgen/Rects.h"

inline void blitAlpha(KGraphic& picture, const gfx::Rect& r, int x, int y) {
  picture.BlitAlpha(static_cast<float>(r.x1), static_cast<float>(r.y1), static_cast<float>(r.x2),
                    static_cast<float>(r.y2), static_cast<int16_t>(x), static_cast<int16_t>(y), false, false);
}

inline void blitFaded(KGraphic& picture, const gfx::Rect& r, int x, int y, float alpha) {
  picture.BlitEx(static_cast<float>(r.x1), static_cast<float>(r.y1), static_cast<float>(r.x2),
                 static_cast<float>(r.y2), static_cast<int16_t>(x), static_cast<int16_t>(y), 0.0f, 1.0f, alpha, false,
                 false);
}
