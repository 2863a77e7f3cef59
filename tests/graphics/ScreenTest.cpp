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
  // Windowed, the player may resize it: the picture scales with it.
  EXPECT_TRUE(SDL_GetWindowFlags(static_cast<SDL_Window*>(KScreen::GetWindowHandle())) & SDL_WINDOW_RESIZABLE);
}

TEST_F(ScreenTest, FlipsAreAtLeastOnePeriodApart) {
  // Each flip waits for 14 ms after the one before took its time stamp,
  // which the test cannot see: a test preempted after a flip returned sees
  // a shorter gap. Five flips after the first still take four periods.
  KScreen::Flip(true);
  const uint32_t start = KClock::GetMilliseconds();
  for (int i = 0; i < 5; ++i) KScreen::Flip(true);
  EXPECT_GE(KClock::GetMilliseconds() - start, 4u * 14u);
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
  if (HasWindowManager(KScreen::GetWindowHandle())) GTEST_SKIP() << "a window manager runs here";
  pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  KScreen::Flip(true);  // returns: a bare X server has no one to click on
  SUCCEED();
}
