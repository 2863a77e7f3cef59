// Where two frames' draw lists can give different pixels, without a window.
#include <gtest/gtest.h>

#include <vector>

#include "engine/DrawList.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;

// A sprite of w x h pixels with its top-left corner at (x, y) from the top
// of the screen, drawn as KGraphic draws it.
DrawOp sprite(int x, int y, int w, int h, bool blend = true) {
  DrawOp op;
  op.picture = 7;
  op.sx2 = static_cast<float>(w);
  op.sy2 = static_cast<float>(h);
  op.left = x;
  op.right = x + w;
  op.top = kHeight - y;
  op.bottom = kHeight - y - h;
  op.blend = blend;
  op.exact = 1;
  op.bounds = DrawBounds(op, kWidth, kHeight);
  return op;
}

DrawOp background() { return sprite(0, 0, kWidth, kHeight, false); }

FrameList frame(std::vector<DrawOp> ops) {
  FrameList f;
  f.ops = std::move(ops);
  f.known = true;
  TrimToLastCover(f, kWidth, kHeight);
  return f;
}

// Whether the pixel (x, y), from the top, lies in one of the rectangles.
bool marked(const DamageMap& map, int x, int y) {
  const int glY = kHeight - 1 - y;
  for (const PixelRect& r : map.Rects())
    if (x >= r.left && x < r.right && glY >= r.bottom && glY < r.top) return true;
  return false;
}

DamageMap damageBetween(const FrameList& previous, const FrameList& next) {
  DamageMap map;
  map.Reset(kWidth, kHeight);
  FindDamage(previous, next, map);
  return map;
}

TEST(DrawListTest, DamageIsWhereDrawsDiffer) {
  const DrawOp a = sprite(40, 40, 32, 32), b = sprite(300, 200, 32, 32), c = sprite(500, 400, 20, 20);
  DrawOp faded = b;
  faded.colour[3] = 0.5f;
  struct Case {
    const char* name;
    std::vector<DrawOp> was, now;
    std::vector<std::pair<int, int>> in, out;  // pixels inside and outside the damage
  };
  const Case cases[] = {
      {"unchanged", {background(), a, b, c}, {background(), a, b, c}, {}, {{50, 50}, {310, 210}, {0, 0}}},
      {"moved", {background(), a, b}, {background(), a, sprite(340, 260, 32, 32)},
       {{300, 200}, {331, 231}, {371, 291}}, {{50, 50}, {600, 20}}},
      {"added between", {background(), a, c}, {background(), a, b, c}, {{310, 210}}, {{50, 50}, {505, 405}}},
      {"removed", {background(), a, b, c}, {background(), a, c}, {{310, 210}}, {{50, 50}, {505, 405}}},
      {"faded", {background(), a, b}, {background(), a, faded}, {{310, 210}}, {{50, 50}}},
      // Where two sprites overlap, their order shows.
      {"drawn in another order", {background(), a, sprite(60, 60, 32, 32)}, {background(), sprite(60, 60, 32, 32), a},
       {{65, 65}}, {{600, 20}}},
  };
  for (const Case& k : cases) {
    const DamageMap map = damageBetween(frame(k.was), frame(k.now));
    for (auto [x, y] : k.in) EXPECT_TRUE(marked(map, x, y)) << k.name << " " << x << "," << y;
    for (auto [x, y] : k.out) EXPECT_FALSE(marked(map, x, y)) << k.name << " " << x << "," << y;
  }
}

TEST(DrawListTest, FramesThatDependOnThePictureBelow) {
  const DrawOp label = sprite(100, 100, 50, 20);
  // A frame without a cover draws over whatever is there: all of its draws,
  // and nothing else, even when the last frame had the same ones.
  const DamageMap over = damageBetween(frame({background(), label}), frame({label}));
  EXPECT_TRUE(marked(over, 120, 110));
  EXPECT_FALSE(marked(over, 300, 300));
  // After such a frame, or with no frame before, everything is drawn.
  EXPECT_TRUE(damageBetween(frame({label}), frame({background(), label})).All());
  FrameList unknown = frame({background(), label});
  unknown.known = false;
  EXPECT_TRUE(damageBetween(unknown, frame({background(), label})).All());
}

TEST(DrawListTest, OnlyAnOpaqueWholeScreenDrawOrAClearCovers) {
  DrawOp clear;
  clear.kind = DrawKind::clear;
  const DrawOp a = sprite(10, 10, 8, 8);
  FrameList f = frame({a, background(), a, clear, a});
  EXPECT_TRUE(f.grounded);
  EXPECT_EQ(f.ops.size(), 2u) << "the clear and what follows";
  EXPECT_FALSE(frame({sprite(0, 0, kWidth, kHeight, true), a}).grounded) << "blended";
  EXPECT_FALSE(frame({sprite(1, 0, kWidth, kHeight, false), a}).grounded) << "a column short";
  DrawOp shifted = background();
  shifted.viewX = 3;
  EXPECT_FALSE(frame({shifted, a}).grounded) << "moved by the view";
}

// A screen tiled by opaque pictures (a backdrop of tiles) is a cover too:
// from its first tile on, the frame no longer depends on the picture below.
TEST(DrawListTest, AWallOfOpaqueTilesCovers) {
  std::vector<DrawOp> wall;
  for (int y = 0; y < kHeight; y += 96)
    for (int x = 0; x < kWidth; x += 100) wall.push_back(sprite(x, y, 100, 96, false));  // the last column spills
  const DrawOp a = sprite(10, 10, 8, 8), moving = sprite(300, 200, 32, 32);
  const auto with = [&](std::vector<DrawOp> before, std::vector<DrawOp> tiles, std::vector<DrawOp> after) {
    before.insert(before.end(), tiles.begin(), tiles.end());
    before.insert(before.end(), after.begin(), after.end());
    return frame(before);
  };
  const FrameList tiled = with({background(), a}, wall, {a, sprite(0, 0, kWidth, 20, false)});
  EXPECT_TRUE(tiled.grounded);
  EXPECT_EQ(tiled.ops.size(), wall.size() + 2) << "from the first tile on";

  std::vector<DrawOp> gap = wall, blended = wall, shifted = wall;
  gap.erase(gap.begin() + 9);
  blended[9].blend = 1;
  shifted[9].viewX = 0.5f;
  for (const auto& [name, tiles] : {std::pair{"a tile missing", gap}, {"a tile blended", blended},
                                    {"a tile off whole pixels", shifted}})
    EXPECT_FALSE(with({a}, tiles, {a}).grounded) << name;
  // Overlapping tiles, a few (kept as pieces) or very many (counted pixel by
  // pixel): a cover all the same, unless a hole is left.
  for (const auto& [side, step] : {std::pair{100, 90}, {20, 15}}) {
    std::vector<DrawOp> overlapping;
    for (int y = 0; y < kHeight; y += step)
      for (int x = 0; x < kWidth; x += step) overlapping.push_back(sprite(x, y, side, side, false));
    EXPECT_TRUE(with({a}, overlapping, {a}).grounded) << "overlapping by " << side - step;
    overlapping.erase(overlapping.begin() + 9);
    EXPECT_FALSE(with({a}, overlapping, {a}).grounded) << "overlapping by " << side - step << ", a tile missing";
  }

  // Over the same wall, only what moved is drawn again.
  const DamageMap map = damageBetween(with({}, wall, {a, moving}), with({}, wall, {a, sprite(340, 260, 32, 32)}));
  EXPECT_TRUE(marked(map, 310, 210));
  EXPECT_TRUE(marked(map, 371, 291));
  EXPECT_FALSE(marked(map, 12, 12));
  EXPECT_FALSE(marked(map, 600, 20));
}

TEST(DrawListTest, BoundsFollowTheViewAndPadTurnedDraws) {
  DrawOp op = sprite(100, 50, 40, 30);
  EXPECT_EQ(op.bounds.left, 100);
  EXPECT_EQ(op.bounds.right, 140);
  EXPECT_EQ(op.bounds.top, kHeight - 50);
  EXPECT_EQ(op.bounds.bottom, kHeight - 80);
  op.viewX = 5;
  op.viewY = -7;  // y upwards
  PixelRect moved = DrawBounds(op, kWidth, kHeight);
  EXPECT_EQ(moved.left, 105);
  EXPECT_EQ(moved.bottom, kHeight - 87);
  // BlitEx turns a quad about its centre: a square turned 45 degrees reaches
  // sqrt(2) times as far from it.
  DrawOp turned = sprite(0, 0, 40, 40);
  turned.left = -20, turned.right = 20, turned.top = 20, turned.bottom = -20;
  turned.turned = 1;
  turned.turnX = 320, turned.turnY = 240, turned.turnAngle = 45;
  const PixelRect r = DrawBounds(turned, kWidth, kHeight);
  EXPECT_LE(r.left, 320 - 29);
  EXPECT_GE(r.right, 320 + 29);
  EXPECT_LE(r.right, 320 + 32);
  // Off the screen: nothing.
  EXPECT_TRUE(sprite(700, 10, 20, 20).bounds.Empty());
}

TEST(DrawListTest, DamageRectanglesAreDisjointAndCoverTheMarkedTiles) {
  DamageMap map;
  map.Reset(kWidth, kHeight);
  const PixelRect added[] = {{3, 5, 60, 40}, {50, 30, 200, 33}, {630, 470, 700, 500}, {300, 0, 301, 480}};
  // Asked between the additions: the rectangles follow every change.
  for (const PixelRect& r : added) {
    map.Add(r);
    EXPECT_FALSE(map.Rects().empty());
  }
  const std::vector<PixelRect> rects = map.Rects();
  for (size_t i = 0; i < rects.size(); ++i)
    for (size_t j = i + 1; j < rects.size(); ++j) EXPECT_FALSE(rects[i].Overlaps(rects[j])) << i << " " << j;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const int glY = kHeight - 1 - y;
      bool inAdded = false;
      for (const PixelRect& r : added) inAdded |= x >= r.left && x < r.right && glY >= r.bottom && glY < r.top;
      if (inAdded) {
        ASSERT_TRUE(marked(map, x, y)) << x << "," << y;
      }
    }
  EXPECT_LT(map.Area(), kWidth * kHeight / 10);
  map.Reset(kWidth, kHeight);
  EXPECT_TRUE(map.Rects().empty());
  EXPECT_EQ(map.Area(), 0);
}

TEST(DrawListTest, DrawsThatAreNotPixelExactFitWhollyInOneBox) {
  DamageMap map;
  map.Reset(kWidth, kHeight);
  map.Add({100, 100, 110, 110});
  map.Add({300, 100, 310, 110});
  DrawOp zoomed = sprite(0, 0, 40, 40);
  zoomed.exact = 0;
  zoomed.bounds = {104, 90, 306, 130};  // reaches both damaged spots
  const DrawOp exactOne = sprite(0, 300, 400, 20);
  const std::vector<PixelRect> boxes = ScissorBoxes(map, {background(), exactOne, zoomed});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].Contains(zoomed.bounds));
  EXPECT_FALSE(boxes[0].Contains(exactOne.bounds)) << "pixel-exact draws may be cut";
}

}  // namespace
