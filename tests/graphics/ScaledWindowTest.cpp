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
};

TEST_F(ScaledWindowTest, BiggerWindowScalesThePictureAndTheMouse) {
  SDL_Window* window = static_cast<SDL_Window*>(KScreen::GetWindowHandle());
  SDL_SetWindowPosition(window, 0, 0);  // all of it on the 1280 x 1024 screen
  SDL_SetWindowSize(window, 1280, 1000);
  // Let the X server apply it and tell us.
  for (int i = 0; i < 100; ++i) {
    KScreen::PumpMessage();
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    if (w == 1280 && h == 1000) break;
    SDL_Delay(20);
  }
  SDL_Delay(50);
  KScreen::PumpMessage();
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
