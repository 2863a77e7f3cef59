// Full screen keeps the desktop's mode (1280 x 1024 under the test server)
// and shows the 640 x 480 picture scaled to 1280 x 960 between black bars.
#include "engine/KControls.h"
#include "tests/graphics/DisplayFixture.h"
#include "tests/graphics/WindowPixels.h"

// Built at file scope, so the screen object exists before the test opens its window.
KScreen screen;

class FullScreenTest : public ::testing::Test {
 protected:
  TempFolder folder;
};

TEST_F(FullScreenTest, PictureFillsTheDisplayWithItsShapeKept) {
  ASSERT_TRUE(KScreen::CreateGameWindow(640, 480, 16, false, "Vessa"));
  SDL_Window* window = static_cast<SDL_Window*>(KScreen::GetWindowHandle());
  SDL_DisplayMode desktop{};
  SDL_GetDesktopDisplayMode(0, &desktop);
  int w = 0, h = 0;
  // Up to 100 rounds 20 ms apart, about 2 s, pumping messages until the drawable reaches the
  // desktop's size, since the switch to full screen may not be visible at once.
  for (int i = 0; i < 100 && (w != desktop.w || h != desktop.h); ++i) {
    KScreen::PumpMessage();
    SDL_GL_GetDrawableSize(window, &w, &h);
    SDL_Delay(20);
  }
  ASSERT_EQ(w, 1280) << "the test server's screen is 1280 x 1024";
  ASSERT_EQ(h, 1024);
  SDL_Delay(50);
  KScreen::PumpMessage();

  folder.write("p.tga", makeTga(640, 480, 24, patternAt));
  KGraphic picture;
  ASSERT_TRUE(picture.LoadPicture((folder.path() + "/p.tga").c_str(), true, false, true));
  KGraphic::ResetView();
  picture.Blit(0, 0, 640, 480, 0, 0, false, false);
  KGraphic grabbed;
  ASSERT_TRUE(grabbed.GrabScreen());
  EXPECT_EQ(grabbed.GetWidth(), 640) << "grabs read the picture, not the display";
  EXPECT_EQ(grabbed.GetHeight(), 480);
  KScreen::Flip(false);
  {
    WindowPixels shown;
    EXPECT_EQ(shown.at(0, 0), kBlack);
    // The scale is 1280 / 640 = 2, so the picture is 960 rows tall; (1024 - 960) / 2 = 32 rows of
    // bar sit above it, making row 31 bar and row 32 the picture's first row.
    EXPECT_EQ(shown.at(640, 31), kBlack);
    EXPECT_EQ(shown.at(1279, 1023), kBlack);
    EXPECT_EQ(shown.at(0, 32), patternAt(0, 0));
    // Display (640, 512) maps back to picture (320, 240): subtract the 32-row bar, then halve.
    EXPECT_EQ(shown.at(2 * 320, 32 + 2 * 240), patternAt(320, 240));
    EXPECT_EQ(shown.at(1279, 32 + 959), patternAt(639, 479));
  }
  // The same mapping in reverse for the mouse: display (640, 512) must read as picture (320, 240).
  // The delay gives the motion event time to arrive.
  SDL_WarpMouseInWindow(window, 640, 32 + 480);
  SDL_Delay(30);
  EXPECT_EQ(KControls::GetMouseX(), 320);
  EXPECT_EQ(KControls::GetMouseY(), 240);
}
