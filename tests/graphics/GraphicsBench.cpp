// The busy match frame (one full-screen opaque picture, 250 blended 40 x 38
// sprites, 20 of them turned and zoomed, then the flip) and the pacing of
// 500 empty flips, on a real window.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <SDL_opengl.h>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <cstdio>
#include <vector>

#include "engine/KGraphic.h"
#include "engine/KScreen.h"
#include "engine/KSystem.h"
#include "tests/graphics/PictureFiles.h"
#include "tests/system/TempFolder.h"

KScreen screen;

namespace {

// Time that runs 20 ms per reading: no flip ever waits for the pacing.
uint32_t fastClock() {
  // Static, so time keeps moving across calls and iterations: 1020, 1040, 1060 and so on.
  static uint32_t now = 1000;
  return now += 20;
}

bool openWindow() {
  // Reuses an open window, so running both benchmarks in one process opens only one.
  return KScreen::GetWindowHandle() || KScreen::CreateGameWindow(640, 480, 16, true, "Vessa");
}

double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // User plus system time of the whole process, every thread included, in seconds; microseconds
  // are summed before dividing by 1e6.
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void BM_BusyMatchFrame(benchmark::State& state) {
  if (!openWindow()) return state.SkipWithError("no window");
  TempFolder folder;
  folder.write("back.tga", makeTga(640, 480, 24, patternAt));
  folder.write("atlas.tga", makeTga(400, 380, 32, [](int x, int y) {
    // The alpha is 0 wherever (x + y) % 3 == 0, so about a third of the texels are clear and the
    // blending has real work. The colour channels wrap at 256.
    return Rgba{uint8_t(x), uint8_t(y), uint8_t(x ^ y), uint8_t((x + y) % 3 ? 255 : 0)};
  }));
  KGraphic::SetTextureFiltering(true);
  KGraphic background, atlas;
  background.LoadPicture((folder.path() + "/back.tga").c_str(), true, false, true);
  atlas.LoadPicture((folder.path() + "/atlas.tga").c_str(), true, false, true);
  // Each flip sees at least 20 ms pass since the last one, so none sleeps for the pacing.
  KClock::SetSource(fastClock);
  int frame = 0;
  const double cpuBefore = cpuSeconds();
  for (auto _ : state) {
    KGraphic::ResetView();
    background.Blit(0, 0, 640, 480, 0, 0, false, false);
    for (int i = 0; i < 250; ++i) {
      // Cell column i % 10 and row i / 10 % 10 give a 10 x 10 grid of 40 x 38 cells that covers
      // the 400 x 380 atlas exactly. For example, i = 123 gives (120, 76).
      const float sx = (i % 10) * 40.f, sy = (i / 10 % 10) * 38.f;
      // x moves one pixel per frame and stays below 600, so a 40-wide sprite stays inside 640.
      // Likewise y < 440 keeps 38 rows inside 480.
      const int16_t x = static_cast<int16_t>((i * 37 + frame) % 600);
      const int16_t y = static_cast<int16_t>((i * 53) % 440);
      // Indices 0, 25, ..., 225 go through BlitEx with an angle that grows with frame and index.
      if (i % 25 == 0) {
        atlas.BlitEx(sx, sy, sx + 40, sy + 38, x, y, float(frame + i), 1.5f, 0.7f, false, false);
      } else {
        atlas.BlitAlpha(sx, sy, sx + 40, sy + 38, x, y, false, false);
      }
    }
    KScreen::Flip(true);
    // Waits for the GPU to finish the frame, so each iteration counts rendering and not just
    // submission.
    glFinish();
    ++frame;
  }
  // The rasterizer's own threads count too.
  state.counters["process_cpu_ms"] = 1000 * (cpuSeconds() - cpuBefore) / std::max(frame, 1);
  // Puts back the real clock, so the pacing benchmark that follows really waits.
  KClock::SetSource(nullptr);
}
BENCHMARK(BM_BusyMatchFrame)->Unit(benchmark::kMillisecond);

// 500 flips with nothing drawn: the intervals between their ends, and the
// processor time the process spent meanwhile.
void BM_EmptyFlipPacing(benchmark::State& state) {
  if (!openWindow()) return state.SkipWithError("no window");
  KClock::SetSource(nullptr);
  for (auto _ : state) {
    std::vector<double> intervals;
    // A first flip before the timer starts, so the first interval runs from a finished flip and
    // not from setup.
    KScreen::Flip(true);
    auto previous = std::chrono::steady_clock::now();
    const double cpuBefore = cpuSeconds();
    for (int i = 0; i < 500; ++i) {
      KScreen::Flip(true);
      const auto now = std::chrono::steady_clock::now();
      intervals.push_back(std::chrono::duration<double, std::milli>(now - previous).count());
      previous = now;
    }
    // Wall time in seconds is the sum of the millisecond intervals over 1000.
    const double wall = std::accumulate(intervals.begin(), intervals.end(), 0.0) / 1000.0;
    const double cpu = cpuSeconds() - cpuBefore;
    std::sort(intervals.begin(), intervals.end());
    state.counters["median_ms"] = intervals[intervals.size() / 2];
    // After sorting the 500 intervals, the median is index 250 and the 99th percentile is index
    // 495.
    state.counters["p99_ms"] = intervals[intervals.size() * 99 / 100];
    state.counters["max_ms"] = intervals.back();
    state.counters["min_ms"] = intervals.front();
    // For example, 0.5 s of CPU over 7 s of flips reads as about 7%.
    state.counters["cpu_percent"] = 100.0 * cpu / wall;
  }
}
// One iteration: a single run of 500 flips sets every counter once.
BENCHMARK(BM_EmptyFlipPacing)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
