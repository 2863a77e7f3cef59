// Input latency as the player meets it: the real main menu in the real
// window, keys pressed through the X server (XTest) at random moments, and
// for each press of Down the time from the event's SDL timestamp (the moment
// the game's event pump took it from the X server) to the end of the
// present of the first frame drawn with the menu's focus moved. The counters
// give the median and the 99th percentile in milliseconds; the frame period
// is 14 ms. Run it on the software renderer in a window:
//   xvfb-run -a -s "-screen 0 1280x1024x24 +extension GLX"
//     env LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy build/latency_bench
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <random>
#include <thread>
#include <vector>

#include "app/MainMenu.h"
#include "engine/KControls.h"
#include "engine/KScreen.h"
#include "engine/KSystem.h"
#include "engine/ScreenDetails.h"
#include "tests/app/WindowBenchMain.h"

namespace {

// The performance counter when SDL queued the newest press of Down, or 0.
std::atomic<uint64_t> pressQueued{0};

int watchPresses(void*, SDL_Event* e) {
  if (e->type == SDL_KEYDOWN && e->key.keysym.sym == SDLK_DOWN && !e->key.repeat)
    pressQueued = SDL_GetPerformanceCounter();
  return 1;
}

// Presses and releases Down `presses` times from its own X connection, each
// after a random pause, so presses land anywhere in the frame.
void pressKeys(Display* display, int presses, std::atomic<bool>& done) {
  const KeyCode down = XKeysymToKeycode(display, XK_Down);
  std::mt19937 random(30);
  std::uniform_int_distribution<int> pause(25000, 60000);
  for (int i = 0; i < presses * 2; ++i) {
    std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
    XTestFakeKeyEvent(display, down, i % 2 == 0, CurrentTime);
    XFlush(display);
  }
  done = true;
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5)];
}

void BM_KeyToPresentedFrame(benchmark::State& state) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  auto* window = static_cast<SDL_Window*>(KScreen::GetWindowHandle());
  Display* sender = XOpenDisplay(nullptr);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !sender) {
    if (sender) XCloseDisplay(sender);
    state.SkipWithError("needs the game window on an X display");
    return;
  }
  // The pointer off the window, the keys to it.
  XTestFakeMotionEvent(sender, -1, 0, 0, CurrentTime);
  XSetInputFocus(sender, info.info.x11.window, RevertToParent, CurrentTime);
  XSync(sender, False);
  SDL_AddEventWatch(watchPresses, nullptr);
  MenuStage stage;
  MainMenu menu(stage);
  menu.enter();
  for (int f = 0; f < 100; ++f) {  // the buttons slide in
    menu.frame();
    KScreen::Flip(false);
  }
  // The first presses show the focus on each button for the first time,
  // when the rasterizer compiles what it draws them with.
  constexpr int kWarmUpPresses = 8;
  const int presses = static_cast<int>(state.range(0));
  std::vector<double> latencies;
  const double toMs = 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency());
  for (auto _ : state) {
    std::atomic<bool> done{false};
    pressQueued = 0;
    std::thread keys(pressKeys, sender, presses + kWarmUpPresses, std::ref(done));
    int moves = 0;
    for (int after = 0; after < 10; after += done ? 1 : 0) {
      const int focus = menu.focus();
      // A press pumped at the end of the last flip, or by this frame's own
      // reads of the keys.
      uint64_t queued = pressQueued.exchange(0);
      menu.frame();
      stage.drawCursor();
      if (menu.focus() != focus && queued == 0) queued = pressQueued.exchange(0);
      KScreen::Flip(false);
      if (menu.focus() == focus || queued == 0) continue;
      if (++moves > kWarmUpPresses) latencies.push_back(static_cast<double>(LastPresentCounter() - queued) * toMs);
    }
    keys.join();
  }
  menu.leave();
  SDL_DelEventWatch(watchPresses, nullptr);
  XCloseDisplay(sender);
  state.counters["presses"] = static_cast<double>(latencies.size());
  state.counters["median_ms"] = percentile(latencies, 0.5);
  state.counters["p99_ms"] = percentile(latencies, 0.99);
  state.counters["max_ms"] = percentile(latencies, 1.0);
}
BENCHMARK(BM_KeyToPresentedFrame)->Arg(200)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  XInitThreads();  // the keys are sent from a thread of their own
  return runInGameWindow(argc, argv, "Vessa latency benchmark", true);
}
