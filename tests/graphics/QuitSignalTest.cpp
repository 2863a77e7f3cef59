// A quit signal ends the wait of a game window in the background. Each case
// runs a real game window in a child process and signals it from outside.
#include <SDL.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "engine/KScreen.h"
#include "engine/ScreenDetails.h"

namespace {

using Clock = std::chrono::steady_clock;

// The child: the game's screen object, its window in the background and a
// flip that waits for the focus. Exits 0 once the wait has ended with the
// quit flag set.
[[noreturn]] void waitInTheBackground(int ready) {
  // As started from a terminal, whatever the test runner ignores.
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, SIG_DFL);
  KScreen screen;
  if (!KScreen::CreateGameWindow(640, 480, 16, true, "Vessa quit signal test")) _exit(2);
  SetFocusCanReturnForTesting(1);  // as if a window manager ran
  SDL_Event lost{};
  lost.type = SDL_WINDOWEVENT;
  lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  lost.window.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(KScreen::GetWindowHandle()));
  SDL_PushEvent(&lost);
  const char note = 'r';
  if (write(ready, &note, 1) != 1) _exit(2);
  KScreen::Flip(true);
  _exit(KScreen::IsQuitRequested() ? 0 : 3);
}

struct Ending {
  bool ended = false;
  int status = 0;
  double seconds = 0;
};

Ending signalInTheBackground(int signal) {
  int ready[2];
  if (pipe(ready) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(ready[0]);
    waitInTheBackground(ready[1]);
  }
  close(ready[1]);
  pollfd watch{ready[0], POLLIN, 0};
  char note = 0;
  const bool started = poll(&watch, 1, 60000) == 1 && read(ready[0], &note, 1) == 1;
  close(ready[0]);
  // Long past the frame's pacing: the child sleeps in the background wait.
  if (started) std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Ending ending;
  const auto sent = Clock::now();
  kill(child, signal);
  while (Clock::now() - sent < std::chrono::seconds(5)) {
    if (waitpid(child, &ending.status, WNOHANG) == child) {
      ending.ended = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ending.seconds = std::chrono::duration<double>(Clock::now() - sent).count();
  if (!ending.ended) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
  return ending;
}

}  // namespace

class QuitSignalTest : public ::testing::TestWithParam<int> {};

TEST_P(QuitSignalTest, EndsTheBackgroundWait) {
  const Ending ending = signalInTheBackground(GetParam());
  ASSERT_TRUE(ending.ended) << strsignal(GetParam()) << " left the game waiting";
  ASSERT_TRUE(WIFEXITED(ending.status)) << "ended by the signal itself, not by the game";
  EXPECT_EQ(WEXITSTATUS(ending.status), 0) << "2: no window, 3: the wait ended without the quit flag";
  RecordProperty("seconds", std::to_string(ending.seconds));
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitSignalTest, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(sigabbrev_np(info.param));
                         });
