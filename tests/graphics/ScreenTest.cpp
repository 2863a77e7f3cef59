#include <SDL.h>

#include <chrono>
#include <thread>

#include "engine/KControls.h"
#include "engine/KSystem.h"
#include "engine/WindowManager.h"
#include "tests/graphics/DisplayFixture.h"

// The game's one screen object, built before main as in the game.
KScreen screen;

namespace {

void pushWindowEvent(Uint8 event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  e.window.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(KScreen::GetWindowHandle()));
  SDL_PushEvent(&e);
}

}  // namespace

class ScreenTest : public DisplayTest {};

TEST_F(ScreenTest, SoftwareRendererIsNotAccelerated) {
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  ASSERT_NE(renderer, nullptr);
  EXPECT_EQ(KScreen::IsAccelerated(), !IsSoftwareRenderer(renderer)) << renderer;
  EXPECT_FALSE(KScreen::IsQuitRequested());
  int w = 0, h = 0;
  SDL_GetWindowSize(static_cast<SDL_Window*>(KScreen::GetWindowHandle()), &w, &h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  EXPECT_STREQ(SDL_GetWindowTitle(static_cast<SDL_Window*>(KScreen::GetWindowHandle())), "Vessa");
  EXPECT_FALSE(SDL_GetWindowFlags(static_cast<SDL_Window*>(KScreen::GetWindowHandle())) & SDL_WINDOW_RESIZABLE);
}

TEST_F(ScreenTest, FlipsAreAtLeastOnePeriodApart) {
  KScreen::Flip(true);
  uint32_t previous = KClock::GetMilliseconds();
  for (int i = 0; i < 5; ++i) {
    KScreen::Flip(true);
    const uint32_t now = KClock::GetMilliseconds();
    EXPECT_GE(now - previous, 14u);
    previous = now;
  }
}

TEST_F(ScreenTest, PumpDrainsEveryEventAndCloseOnlySetsTheQuitFlag) {
  for (int i = 0; i < 20; ++i) pushWindowEvent(SDL_WINDOWEVENT_MOVED);
  pushWindowEvent(SDL_WINDOWEVENT_CLOSE);
  KScreen::PumpMessage();
  SDL_PumpEvents();
  EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT), 0);
  EXPECT_TRUE(KScreen::IsQuitRequested());
  EXPECT_NE(KScreen::GetWindowHandle(), nullptr);
  EXPECT_TRUE(SDL_GetWindowFlags(static_cast<SDL_Window*>(KScreen::GetWindowHandle())) & SDL_WINDOW_SHOWN);
}

TEST_F(ScreenTest, RequestQuitSetsTheFlag) {
  KScreen::RequestQuit();
  EXPECT_TRUE(KScreen::IsQuitRequested());
  KScreen::Flip(true);
  EXPECT_TRUE(KScreen::IsQuitRequested());
}

TEST_F(ScreenTest, FlipWaitsInTheBackgroundUntilFocusReturns) {
  SetFocusCanReturnForTesting(1);  // as if a window manager ran
  pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  KScreen::Flip(false);  // the caller did not ask to wait
  const auto start = std::chrono::steady_clock::now();
  std::thread later([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  });
  KScreen::Flip(true);
  const auto waited = std::chrono::steady_clock::now() - start;
  later.join();
  EXPECT_GE(waited, std::chrono::milliseconds(250));
  // In front again: no more waiting.
  KScreen::Flip(true);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(ScreenTest, ClosingInTheBackgroundEndsTheWait) {
  SetFocusCanReturnForTesting(1);
  pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  std::thread later([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    pushWindowEvent(SDL_WINDOWEVENT_CLOSE);
  });
  KScreen::Flip(true);
  later.join();
  EXPECT_TRUE(KScreen::IsQuitRequested());
}

TEST_F(ScreenTest, NoWaitWhenNothingCanGiveTheFocusBack) {
  SetFocusCanReturnForTesting(-1);
  if (FocusCanReturn(KScreen::GetWindowHandle())) GTEST_SKIP() << "a window manager runs here";
  pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  KScreen::Flip(true);  // returns: a bare X server has no one to click on
  SUCCEED();
}

TEST_F(ScreenTest, BiggerWindowScalesThePictureAndTheMouse) {
  SDL_Window* window = static_cast<SDL_Window*>(KScreen::GetWindowHandle());
  SDL_SetWindowPosition(window, 0, 0);  // all of it on the 1280 x 1024 screen
  SDL_SetWindowSize(window, 1280, 1000);
  // Let the X server apply it and tell us.
  for (int i = 0; i < 50; ++i) {
    KScreen::PumpMessage();
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    if (w == 1280 && h == 1000) break;
    SDL_Delay(20);
  }
  KScreen::PumpMessage();
  // Picture at (0, 20)-(1280, 980); grey bars never drawn.
  KGraphic picture;
  ASSERT_TRUE(load(picture, "p.tga", makeTga(640, 480, 24, patternAt)));
  picture.Blit(0, 0, 640, 480, 0, 0, false, false);
  KScreen::Flip(false);
  // What was shown is still in the window's back buffer on Mesa; read the
  // window through the default framebuffer.
  GLint frameBuffer = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &frameBuffer);
  auto bind = reinterpret_cast<void (*)(GLenum, GLuint)>(SDL_GL_GetProcAddress("glBindFramebuffer"));
  bind(GL_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  auto windowPixel = [](int x, int y) {
    Rgba c{};
    glReadPixels(x, 1000 - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &c);
    return c;
  };
  EXPECT_EQ(windowPixel(640, 5), (Rgba{0, 0, 0, 255})) << "top bar";
  EXPECT_EQ(windowPixel(640, 995), (Rgba{0, 0, 0, 255})) << "bottom bar";
  EXPECT_EQ(windowPixel(2 * 100, 20 + 2 * 50), patternAt(100, 50));
  EXPECT_EQ(windowPixel(2 * 639 + 1, 20 + 2 * 479 + 1), patternAt(639, 479));
  glReadBuffer(GL_BACK);
  bind(GL_FRAMEBUFFER, frameBuffer);

  // The mouse answers in 640 x 480 picture coordinates.
  struct Case {
    int windowX, windowY, gameX, gameY;
  } cases[] = {{0, 20, 0, 0}, {640, 500, 320, 240}, {1279, 979, 639, 479}, {200, 120, 100, 50}};
  for (const Case& c : cases) {
    SDL_WarpMouseInWindow(window, c.windowX, c.windowY);
    SDL_Delay(30);
    EXPECT_EQ(KControls::GetMouseX(), c.gameX) << c.windowX;
    EXPECT_EQ(KControls::GetMouseY(), c.gameY) << c.windowY;
  }
}
