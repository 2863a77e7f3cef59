// Which parts of the picture travel to the window after a tracked frame.
#include <gtest/gtest.h>

#include <vector>

#include "engine/WindowCopy.h"

namespace {

int64_t area(const PixelRect& r) { return int64_t{r.right - r.left} * (r.top - r.bottom); }

TEST(CopyRegionsTest, CloseRectanglesTravelTogetherAndEveryPixelTravels) {
  struct Case {
    const char* name;
    std::vector<PixelRect> rects;
    size_t copies;
  };
  // Row runs of one sprite's damage, two sprites side by side, the two
  // wells' water (far apart but small), and two large areas far apart.
  const Case cases[] = {
      {"one sprite's runs", {{100, 100, 140, 108}, {96, 108, 144, 116}, {100, 116, 140, 124}}, 1},
      {"neighbours", {{100, 100, 140, 140}, {150, 100, 190, 140}}, 1},
      {"both wells' surfaces", {{24, 40, 256, 88}, {384, 40, 616, 88}}, 1},
      {"large and far apart", {{0, 0, 200, 200}, {440, 280, 640, 480}}, 2},
      {"nothing", {}, 0},
  };
  for (const Case& k : cases) {
    const std::vector<PixelRect> copies = CopyRegions(k.rects);
    EXPECT_EQ(copies.size(), k.copies) << k.name;
    int64_t copied = 0, held = 0;
    for (const PixelRect& c : copies) copied += area(c);
    for (const PixelRect& r : k.rects) {
      held += area(r);
      bool inside = false;
      for (const PixelRect& c : copies) inside = inside || c.Contains(r);
      EXPECT_TRUE(inside) << k.name;
    }
    EXPECT_LE(copied, 2 * held + 64 * 1024) << k.name;
  }
}

}  // namespace
