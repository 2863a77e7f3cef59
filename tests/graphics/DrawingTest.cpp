/*
 * Checks that pictures drawn through KGraphic land on exactly the expected pixels of the real
 * window. Each test loads its pictures into the test folder with load, draws them with Blit,
 * BlitAlpha, StretchAlpha or BlitEx, and reads the result back through Frame, with y counted from
 * the top. Several tests repeat over the three texture layouts through useLayout, so each layout
 * must give the same pixels. DisplayTest's SetUp resets the view, filtering, clear colour and
 * sprite programs, and turns damage tracking off, so draws show at once. Tests that change these
 * switches or the current GL colour set them back before ending.
 */
#include <algorithm>
#include <functional>

#include "engine/PixelView.h"
#include "tests/graphics/DisplayFixture.h"

class DrawingTest : public DisplayTest {
 protected:
  // Pixels of the frame that are not black.
  static int litPixels(const Frame& frame, int& left, int& top, int& right, int& bottom) {
    // Counts pixels with any non-black colour channel, with alpha ignored, and returns their
    // inclusive bounding box. On an all-black frame the bounds stay out of range: left and top
    // stay 10000, right and bottom stay -1.
    int count = 0;
    left = top = 10000;
    right = bottom = -1;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        Rgba c = frame.at(x, y);
        if (c.r || c.g || c.b) {
          ++count;
          left = std::min(left, x), right = std::max(right, x);
          top = std::min(top, y), bottom = std::max(bottom, y);
        }
      }
    return count;
  }
};

// A 640 x 480 picture blitted at the origin must reproduce patternAt texel for texel in every
// layout, with nearest and with linear filtering. With linear filtering this only holds when each
// pixel samples the centre of its own texel.
TEST_F(DrawingTest, FullScreenBlitCoversEveryPixelExactly) {
  for (Layout layout : kLayouts) {
    for (bool linear : {false, true}) {
      useLayout(layout);
      KGraphic::SetTextureFiltering(linear);
      KGraphic picture;
      ASSERT_TRUE(load(picture, "screen.tga", makeTga(640, 480, 24, patternAt)));
      KGraphic::ResetView();
      picture.Blit(0, 0, 640, 480, 0, 0, false, false);
      Frame frame;
      int wrong = 0;
      for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) wrong += !(frame.at(x, y) == patternAt(x, y));
      EXPECT_EQ(wrong, 0) << layoutName(layout) << " linear " << linear;
    }
  }
}

TEST_F(DrawingTest, SizesAndPositionsAreTruncated) {
  KGraphic white;
  ASSERT_TRUE(load(white, "white.tga", solidTga(64, 64, {255, 255, 255, 255})));
  struct Case {
    const char* what;
    std::function<void()> draw;
    int left, top, right, bottom;
  } cases[] = {
      {"31.9 wide", [&] { white.Blit(0, 0, 31.9f, 10, 100, 50, false, false); }, 100, 50, 130, 59},
      {"from 0.5", [&] { white.BlitAlpha(0.5f, 0.5f, 20.4f, 5.9f, 7, 9, false, false); }, 7, 9, 25, 13},
      {"stretched", [&] { white.StretchAlpha(0, 0, 2, 2, 10.7f, 20.2f, 30.9f, 60.5f); }, 10, 21, 29, 60},
      {"ex at rest", [&] { white.BlitEx(0, 0, 12.8f, 7, 300, 200, 0, 1, 1, false, false); }, 300, 200, 311, 206},
      {"ex zoom 2", [&] { white.BlitEx(0, 0, 10, 10, 300, 200, 0, 2, 1, false, false); }, 295, 195, 314, 214},
  };
  for (const Case& c : cases) {
    glClear(GL_COLOR_BUFFER_BIT);
    c.draw();
    Frame frame;
    int left, top, right, bottom;
    const int count = litPixels(frame, left, top, right, bottom);
    // Comparing the count with the box area proves the lit pixels form one solid rectangle. For
    // "31.9 wide" that is 31 x 10 = 310.
    EXPECT_EQ(count, (c.right - c.left + 1) * (c.bottom - c.top + 1)) << c.what;
    EXPECT_EQ(left, c.left) << c.what;
    EXPECT_EQ(top, c.top) << c.what;
    EXPECT_EQ(right, c.right) << c.what;
    EXPECT_EQ(bottom, c.bottom) << c.what;
  }
}

// With filtering off, each texel of the 4 x 3 picture maps to one pixel at (10, 20). flipX must
// reverse the columns and flipY the rows, and both flags together must do both.
TEST_F(DrawingTest, MirrorFlagsFollowTheTable) {
  KGraphic::SetTextureFiltering(false);
  // Red grows with x and green with y, so every texel has its own colour and a swap would show.
  auto at = [](int x, int y) { return Rgba{uint8_t(40 + 50 * x), uint8_t(40 + 60 * y), 9, 255}; };
  KGraphic picture;
  ASSERT_TRUE(load(picture, "p.tga", makeTga(4, 3, 32, at)));
  struct Case {
    bool flipX, flipY;
    bool mirrorX, mirrorY;
  } cases[] = {{false, false, false, false}, {true, false, true, false}, {false, true, false, true},
               {true, true, true, true}};
  for (const Case& c : cases) {
    glClear(GL_COLOR_BUFFER_BIT);
    picture.Blit(0, 0, 4, 3, 10, 20, c.flipX, c.flipY);
    Frame frame;
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x)
        EXPECT_EQ(frame.at(10 + x, 20 + y), at(c.mirrorX ? 3 - x : x, c.mirrorY ? 2 - y : y))
            << c.flipX << c.flipY << " at " << x << "," << y;
  }
}

// Blue at alpha 128 blended over (200, 100, 0) keeps 127/255 of the background: red about 99.6,
// green about 49.8, blue 128.
TEST_F(DrawingTest, HalfTransparentTexelBlendsOverTheBackground) {
  KGraphic glass;
  ASSERT_TRUE(load(glass, "glass.tga", solidTga(8, 8, {0, 0, 255, 128})));
  KGraphic::SetClearColor(200 / 255.f, 100 / 255.f, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glass.BlitAlpha(0, 0, 8, 8, 0, 0, false, false);
  Rgba c = Frame().at(3, 3);
  EXPECT_NEAR(c.r, 200 * 127 / 255.0, 1.5);
  EXPECT_NEAR(c.g, 100 * 127 / 255.0, 1.5);
  EXPECT_NEAR(c.b, 128, 1.5);
  // Opaque Blit ignores alpha.
  glass.Blit(0, 0, 8, 8, 0, 0, false, false);
  // The opaque Blit replaces the same 8 x 8 block outright, so no trace of the background or of
  // the alpha is left.
  EXPECT_EQ(Frame().at(3, 3), (Rgba{0, 0, 255, 255})) << "no alpha kept in the picture";
}

// BlitEx with angle 0, zoom 1 and alpha 1 must match BlitAlpha pixel for pixel, mirrored or not.
// Zero zoom, zero alpha or negative alpha must draw nothing.
TEST_F(DrawingTest, BlitExAtRestEqualsBlitAlphaAndZeroDrawsNothing) {
  auto at = [](int x, int y) { return Rgba{uint8_t(7 * x), uint8_t(5 * y), 150, uint8_t(6 * (x + y))}; };
  KGraphic sprite;
  ASSERT_TRUE(load(sprite, "s.tga", makeTga(40, 38, 32, at)));
  KGraphic::SetClearColor(0.2f, 0.5f, 0.7f, 1);
  for (bool flip : {false, true}) {
    glClear(GL_COLOR_BUFFER_BIT);
    sprite.BlitAlpha(0, 0, 40, 38, 33, 44, flip, false);
    Frame expected;
    glClear(GL_COLOR_BUFFER_BIT);
    sprite.BlitEx(0, 0, 40, 38, 33, 44, 0, 1, 1, flip, false);
    EXPECT_TRUE(Frame() == expected) << flip;
  }

  glClear(GL_COLOR_BUFFER_BIT);
  Frame empty;
  // Blending is off and the current colour is odd, so the test can see whether BlitEx leaves this
  // GL state as it found it, even when it draws nothing.
  glDisable(GL_BLEND);
  glColor4f(0.5f, 0.25f, 1, 1);
  sprite.BlitEx(0, 0, 40, 38, 33, 44, 0, 0, 1, false, false);
  sprite.BlitEx(0, 0, 40, 38, 33, 44, 30, 1, 0, false, false);
  sprite.BlitEx(0, 0, 40, 38, 33, 44, 0, 1, -0.5f, false, false);
  EXPECT_TRUE(Frame() == empty);
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  GLfloat colour[4];
  glGetFloatv(GL_CURRENT_COLOR, colour);
  EXPECT_FLOAT_EQ(colour[1], 0.25f);
  // Puts white back so later draws are not tinted.
  glColor4f(1, 1, 1, 1);
}

TEST_F(DrawingTest, BlitExTurnsCounterClockwiseAboutTheCentreWithAlpha) {
  KGraphic::SetTextureFiltering(false);
  // Left half red, right half blue.
  auto at = [](int x, int) { return x < 20 ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, 255}; };
  KGraphic bar;
  ASSERT_TRUE(load(bar, "bar.tga", makeTga(40, 20, 32, at)));
  bar.BlitEx(0, 0, 40, 20, 100, 100, 90, 1, 1, false, false);
  Frame frame;
  // Centre (120, 110): the left end now points down, the right end up.
  EXPECT_EQ(frame.at(120, 125), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(frame.at(120, 95), (Rgba{0, 0, 255, 255}));
  EXPECT_EQ(frame.at(105, 110), (Rgba{0, 0, 0, 255})) << "turned, no longer wide";
  EXPECT_EQ(frame.at(135, 100), (Rgba{0, 0, 0, 255}));

  // Overall alpha multiplies the texel's alpha; the colour is white again.
  glClear(GL_COLOR_BUFFER_BIT);
  // Alpha 0.5 times the texel's 255 over black gives red of about 128.
  bar.BlitEx(0, 0, 40, 20, 100, 100, 0, 1, 0.5f, false, false);
  EXPECT_NEAR(Frame().at(105, 105).r, 128, 1.5);
  // BlitEx must restore the current colour's alpha to 1 after using the overall alpha.
  GLfloat colour[4];
  glGetFloatv(GL_CURRENT_COLOR, colour);
  EXPECT_FLOAT_EQ(colour[3], 1.0f);
}

// GrabScreen copies the drawn frame into a picture of screen size. In the square layout the
// texture is rounded up to 1024 x 1024, and drawing the picture back at the origin must still give
// the same frame.
TEST_F(DrawingTest, GrabbedScreenDrawsBackTheSameFrame) {
  for (Layout layout : kLayouts) {
    useLayout(layout);
    KGraphic source;
    ASSERT_TRUE(load(source, "screen.tga", makeTga(640, 480, 24, patternAt)));
    source.Blit(0, 0, 640, 480, 0, 0, false, false);
    Frame original;
    KGraphic grabbed;
    ASSERT_TRUE(grabbed.GrabScreen());
    EXPECT_EQ(grabbed.GetWidth(), 640);
    EXPECT_EQ(grabbed.GetHeight(), 480);
    EXPECT_EQ(KGraphicProbe::textureWidth(grabbed), layout == Layout::square ? 1024 : 640);
    EXPECT_EQ(KGraphicProbe::textureHeight(grabbed), layout == Layout::square ? 1024 : 480);
    glClear(GL_COLOR_BUFFER_BIT);
    KGraphic::ResetView();
    grabbed.Blit(0, 0, 640, 480, 0, 0, false, false);
    EXPECT_TRUE(Frame() == original) << layoutName(layout);
  }
}

TEST_F(DrawingTest, ViewOffsetMovesUpAndClears) {
  KGraphic white;
  ASSERT_TRUE(load(white, "white.tga", solidTga(4, 4, {255, 255, 255, 255})));
  white.Blit(0, 0, 4, 4, 300, 300, false, false);
  // The last argument clears the screen, so only the second square stays. The view offset (10, 5)
  // moves x right by 10 and y up by 5, so the top-left is (110, 95).
  KGraphic::SetView(10, 5, 0, 1, true);
  white.Blit(0, 0, 4, 4, 100, 100, false, false);
  Frame frame;
  int left, top, right, bottom;
  EXPECT_EQ(litPixels(frame, left, top, right, bottom), 16) << "the clear removed the first square";
  EXPECT_EQ(left, 110);
  EXPECT_EQ(top, 95);
  // Half a turn about the screen centre.
  KGraphic::SetView(0, 0, 180, 1, true);
  // A half turn about (320, 240) maps columns and rows 100..103 to 536..539 and 376..379.
  white.Blit(0, 0, 4, 4, 100, 100, false, false);
  litPixels(Frame(), left, top, right, bottom);
  EXPECT_EQ(left, 640 - 104);
  EXPECT_EQ(top, 480 - 104);
}

// Whole-pixel draws of smoothed pictures take a faster unsmoothed path; every
// frame must stay exactly what the smoothed path shows. The game draws them
// through its sprite programs, where the software rasterizer takes its own
// fast path: whole-pixel draws in plain white show the very same pixels
// there; tints (rounded to 8 bits) and smoothing between texels (in fixed
// point) may differ by a few levels.
TEST_F(DrawingTest, WholePixelDrawsLookTheSameOnTheFastPath) {
  // The hash gives varied colours. Alpha is forced to 255 in every seventh column, so opaque and
  // partly transparent texels are both drawn.
  auto noise = [](int x, int y) {
    const uint32_t h = (x * 73856093u) ^ (y * 19349663u);
    return Rgba{uint8_t(h), uint8_t(h >> 8), uint8_t(h >> 16), uint8_t((h >> 24) | (x % 7 ? 0 : 255))};
  };
  struct Case {
    const char* what;
    std::function<void(KGraphic&)> draw;
    // Marks cases the sprite programs must draw bit for bit like the fixed function. Tinted,
    // zoomed, scaled and half-pixel cases are compared only between paths 0 and 1.
    bool exactThroughPrograms = false;
  } cases[] = {
      {"blit", [](KGraphic& p) { p.Blit(0, 0, 100, 90, 17, 23, false, false); }, true},
      {"blit mirrored", [](KGraphic& p) { p.Blit(5, 7, 60, 50, 300, 200, true, true); }, true},
      {"blit tinted", [](KGraphic& p) {
         KGraphic::SetColor(0.5f, 1, 0.25f, 1);
         p.Blit(0, 0, 100, 90, 17, 23, false, false);
         KGraphic::SetColor(1, 1, 1, 1);
       }},
      {"blended", [](KGraphic& p) { p.BlitAlpha(3, 4, 83, 74, 400, 100, false, false); }, true},
      {"blended mirrored", [](KGraphic& p) { p.BlitAlpha(3, 4, 83, 74, 400, 100, true, false); }, true},
      {"half-pixel source", [](KGraphic& p) { p.BlitAlpha(0.5f, 0, 40.5f, 30, 10, 10, false, false); }},
      {"ex at rest", [](KGraphic& p) { p.BlitEx(10, 10, 50, 48, 250, 300, 0, 1, 0.6f, false, true); }, true},
      {"ex zoomed", [](KGraphic& p) { p.BlitEx(10, 10, 50, 48, 250, 300, 0, 1.3f, 1, false, false); }},
      {"stretch unscaled", [](KGraphic& p) { p.StretchAlpha(0, 0, 64, 32, 500, 400, 564, 432); }, true},
      {"stretch scaled", [](KGraphic& p) { p.StretchAlpha(0, 0, 64, 32, 500, 400, 597, 449); }},
      {"view moved", [](KGraphic& p) {
         KGraphic::SetView(3, -2, 0, 1, false);
         p.BlitAlpha(0, 0, 100, 90, 50, 60, false, false);
         KGraphic::ResetView();
       }, true},
      {"view half moved", [](KGraphic& p) {
         KGraphic::SetView(0.5f, 0, 0, 1, false);
         p.BlitAlpha(0, 0, 100, 90, 50, 60, false, false);
         KGraphic::ResetView();
       }},
  };
  for (Layout layout : kLayouts) {
    useLayout(layout);
    KGraphic back, sprite;
    ASSERT_TRUE(load(back, "back.tga", makeTga(640, 480, 24, patternAt)));
    ASSERT_TRUE(load(sprite, "noise.tga", makeTga(100, 90, 32, noise)));
    for (const Case& c : cases) {
      // The fixed function smoothed, on its fast path, and the game's way.
      Frame frames[3];
      // Path 0 is the smoothed fixed function without pixel-exact draws, path 1 adds the fast
      // path, and path 2 also uses the sprite programs.
      for (int path : {0, 1, 2}) {
        SetPixelExactDrawsForTesting(path != 0);
        SetSpriteProgramsForTesting(path == 2);
        // Each path starts from a reset view and a full background, so the paths' draws cannot
        // leak into one another.
        KGraphic::ResetView();
        back.Blit(0, 0, 640, 480, 0, 0, false, false);
        c.draw(sprite);
        frames[path] = Frame();
      }
      // Both switches are set back on before the next case.
      SetPixelExactDrawsForTesting(true);
      SetSpriteProgramsForTesting(true);
      EXPECT_TRUE(frames[0] == frames[1]) << c.what << ", " << layoutName(layout);
      if (c.exactThroughPrograms) {
        EXPECT_TRUE(frames[0] == frames[2]) << c.what << ", " << layoutName(layout);
      }
    }
  }
}

// A blended sprite changes nothing under its blank texels: tracked, a
// moving, mirrored sprite redraws only around its inked stripe, and every
// frame still equals a full redraw.
TEST_F(DrawingTest, BlendedSpriteRedrawsOnlyItsInkedPart) {
  // The ink is a 10 x 30 block, columns 20..29 and rows 10..39. Every other texel is white with
  // alpha 0.
  auto stripe = [](int x, int y) {
    const bool inked = x >= 20 && x < 30 && y >= 10 && y < 40;
    return inked ? Rgba{uint8_t(9 * x), uint8_t(5 * y), 200, uint8_t(60 + 6 * y)} : Rgba{255, 255, 255, 0};
  };
  KGraphic back, sprite;
  ASSERT_TRUE(load(back, "back.tga", makeTga(640, 480, 24, patternAt)));
  ASSERT_TRUE(load(sprite, "stripe.tga", makeTga(64, 48, 32, stripe)));
  // The sprite is drawn where it stands and under a view moved by whole
  // pixels: the redrawn parts of each draw are cut from it texel for texel.
  for (const int viewX : {0, 6}) {
    // The damage check compares each tracked frame with a full redraw and counts frames, differing
    // frames and drawn pixels.
    SetDamageTrackingForTesting(1);
    SetDamageCheckForTesting(true);
    constexpr int kFrames = 12, kWarmUp = 2;  // the first frames are drawn whole
    DamageCheck before;
    for (int f = 0; f < kFrames; ++f) {
      // The counters are taken after the warm-up frames, which are drawn whole, so the drawn
      // pixels measure only tracked frames.
      if (f == kWarmUp) before = GetDamageCheckForTesting();
      KGraphic::ResetView();
      back.Blit(0, 0, 640, 480, 0, 0, false, false);
      if (viewX != 0) KGraphic::SetView(static_cast<float>(viewX), -4, 0, 1, false);
      // Each frame moves the sprite by (3, 2) and cycles the flags: odd frames mirror x and every
      // second pair mirrors y, so all four combinations are tracked.
      sprite.BlitAlpha(0, 0, 64, 48, int16_t(100 + 3 * f), int16_t(50 + 2 * f), f % 2 == 1, f / 2 % 2 == 1);
      // Flip ends the frame; the damage check's counters are read only after the frames have been
      // flipped.
      KScreen::Flip(false);
    }
    // The view, the damage check and tracking are reset so the next pass, and later tests, start
    // untracked with no view offset.
    KGraphic::ResetView();
    const DamageCheck c = GetDamageCheckForTesting();
    SetDamageCheckForTesting(false);
    SetDamageTrackingForTesting(0);
    EXPECT_EQ(c.frames, kFrames) << viewX;
    EXPECT_EQ(c.differingFrames, 0) << "view " << viewX << ": first at frame " << c.firstDifferingFrame;
    // Each frame moves the stripe; the whole sprite's old and new places
    // would be about 2 x 64 x 48 pixels.
    const int64_t perFrame = (c.drawnPixels - before.drawnPixels) / (kFrames - kWarmUp);
    EXPECT_LT(perFrame, 64 * 48) << "view " << viewX << ": the blank margins were redrawn";
    EXPECT_GT(perFrame, 0) << viewX;
  }
}
