// A window made bigger than the picture: the picture is scaled into it with
// its shape kept, and the mouse still answers in picture coordinates.
#include "engine/KControls.h"
#include "tests/graphics/DisplayFixture.h"
#include "tests/graphics/WindowPixels.h"

KScreen screen;

// The window shows what the game's own choice of drawing gives.
class ScaledWindowTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    SetDamageTrackingForTesting(-1);
  }

  // Resizes the window as a player would and lets the X server apply it
  // and tell us.
  static SDL_Window* resize(int width, int height) {
    SDL_Window* window = static_cast<SDL_Window*>(KScreen::GetWindowHandle());
    SDL_SetWindowPosition(window, 0, 0);  // all of it on the 1280 x 1024 screen
    SDL_SetWindowSize(window, width, height);
    for (int i = 0; i < 100; ++i) {
      KScreen::PumpMessage();
      int w = 0, h = 0;
      SDL_GL_GetDrawableSize(window, &w, &h);
      if (w == width && h == height) break;
      SDL_Delay(20);
    }
    SDL_Delay(50);
    KScreen::PumpMessage();
    return window;
  }
};

TEST_F(ScaledWindowTest, WindowIsResizableAndRemembersItsSize) {
  SDL_Window* window = static_cast<SDL_Window*>(KScreen::GetWindowHandle());
  EXPECT_TRUE(SDL_GetWindowFlags(window) & SDL_WINDOW_RESIZABLE);
  resize(900, 700);
  const KWindowSize size = KScreen::GetWindowedSize();
  EXPECT_EQ(size.width, 900);
  EXPECT_EQ(size.height, 700);
  EXPECT_FALSE(size.maximised);
}

// Between whole steps the picture fills the window smoothly.
TEST_F(ScaledWindowTest, InBetweenSizeScalesSmoothlyWithBars) {
  SDL_Window* window = resize(1000, 700);
  KGraphic picture;
  ASSERT_TRUE(load(picture, "p.tga", makeTga(640, 480, 24, patternAt)));
  for (int frame = 0; frame < 2; ++frame) {
    picture.Blit(0, 0, 640, 480, 0, 0, false, false);
    KScreen::Flip(false);
  }
  // The picture sits at (33, 0)-(966, 700).
  {
    WindowPixels shown;
    EXPECT_EQ(shown.at(15, 350), kBlack) << "left bar";
    EXPECT_EQ(shown.at(985, 350), kBlack) << "right bar";
    EXPECT_FALSE(shown.at(40, 350) == kBlack);
    EXPECT_FALSE(shown.at(960, 350) == kBlack);
  }
  struct Case {
    int windowX, windowY, gameX, gameY;
  } cases[] = {{33, 0, 0, 0}, {499, 350, 319, 240}, {965, 699, 639, 479}};
  for (const Case& c : cases) {
    SDL_WarpMouseInWindow(window, c.windowX, c.windowY);
    SDL_Delay(30);
    EXPECT_NEAR(KControls::GetMouseX(), c.gameX, 1) << c.windowX;
    EXPECT_NEAR(KControls::GetMouseY(), c.gameY, 1) << c.windowY;
  }
}

TEST_F(ScaledWindowTest, BiggerWindowScalesThePictureAndTheMouse) {
  SDL_Window* window = resize(1280, 1000);
  // The picture sits at (0, 20)-(1280, 980), twice as big.
  KGraphic picture;
  ASSERT_TRUE(load(picture, "p.tga", makeTga(640, 480, 24, patternAt)));
  // The window's buffers follow its new size from the next frame on.
  for (int frame = 0; frame < 2; ++frame) {
    picture.Blit(0, 0, 640, 480, 0, 0, false, false);
    KScreen::Flip(false);
  }
  {
    WindowPixels shown;
    EXPECT_EQ(shown.at(640, 5), kBlack) << "top bar";
    EXPECT_EQ(shown.at(640, 995), kBlack) << "bottom bar";
    EXPECT_EQ(shown.at(0, 20), patternAt(0, 0));
    EXPECT_EQ(shown.at(2 * 100 + 1, 20 + 2 * 50), patternAt(100, 50));
    EXPECT_EQ(shown.at(2 * 639 + 1, 20 + 2 * 479 + 1), patternAt(639, 479));
  }
  // The game's own picture is untouched by the scaling.
  EXPECT_EQ(Frame().at(100, 50), patternAt(100, 50));

  struct Case {
    int windowX, windowY, gameX, gameY;
  } cases[] = {{0, 20, 0, 0}, {640, 500, 320, 240}, {1279, 979, 639, 479}, {200, 120, 100, 50}, {10, 2, 5, -9}};
  for (const Case& c : cases) {
    SDL_WarpMouseInWindow(window, c.windowX, c.windowY);
    SDL_Delay(30);
    EXPECT_EQ(KControls::GetMouseX(), c.gameX) << c.windowX;
    EXPECT_EQ(KControls::GetMouseY(), c.gameY) << c.windowY;
  }
}
