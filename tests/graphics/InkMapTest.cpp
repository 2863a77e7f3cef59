// Where a picture has ink, as the damage tracking trims blended draws by it.
#include <gtest/gtest.h>

#include <vector>

#include "engine/InkMap.h"

namespace {

// A 150 x 6 picture, blank but for texels at (3, 1), (70, 2), (129, 4) and
// (130, 4): the last ones straddle a word of the map.
InkMap sampleMap() {
  const int width = 150, height = 6;
  std::vector<uint8_t> texels(size_t{4} * width * height, 0);
  for (auto [x, y] : {std::pair{3, 1}, {70, 2}, {129, 4}, {130, 4}}) texels[(size_t(y) * width + x) * 4 + 3] = 1;
  InkMap map;
  map.Build(texels.data(), width, height, width);
  return map;
}

TEST(InkMapTest, InkedPartIsTheSmallestBoxHoldingTheInkedTexels) {
  const InkMap map = sampleMap();
  ASSERT_TRUE(map.Known());
  struct Case {
    const char* what;
    SourceRect asked, inked;
  } cases[] = {
      {"whole picture", {0, 0, 150, 6}, {3, 1, 131, 5}},
      {"one texel", {0, 0, 10, 6}, {3, 1, 4, 2}},
      {"across a word", {100, 0, 150, 6}, {129, 4, 131, 5}},
      {"cut inside the pair", {130, 0, 200, 6}, {130, 4, 131, 5}},
      {"first two", {0, 0, 129, 3}, {3, 1, 71, 3}},
      {"blank part", {4, 0, 70, 6}, {}},
      {"past the picture", {150, 0, 300, 20}, {}},
      {"from before it", {-40, -3, 5, 2}, {3, 1, 4, 2}},
  };
  for (const Case& c : cases) {
    // Asked twice: the second answer comes from memory.
    for (int round = 0; round < 2; ++round) {
      const SourceRect r = map.Inked(c.asked.left, c.asked.top, c.asked.right, c.asked.bottom);
      EXPECT_EQ(r.Empty(), c.inked.Empty()) << c.what;
      if (r.Empty() || c.inked.Empty()) continue;
      EXPECT_EQ(r.left, c.inked.left) << c.what;
      EXPECT_EQ(r.top, c.inked.top) << c.what;
      EXPECT_EQ(r.right, c.inked.right) << c.what;
      EXPECT_EQ(r.bottom, c.inked.bottom) << c.what;
    }
  }
}

TEST(InkMapTest, PictureWithoutBlankTexelsKeepsNoMap) {
  std::vector<uint8_t> texels(4 * 8 * 2, 255);
  InkMap map;
  map.Build(texels.data(), 8, 2, 8);
  EXPECT_FALSE(map.Known());
  const SourceRect r = map.Inked(1, 0, 5, 2);
  EXPECT_EQ(r.left, 1);
  EXPECT_EQ(r.right, 5);
}

}  // namespace
