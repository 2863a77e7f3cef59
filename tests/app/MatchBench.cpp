// What a match costs as the player sees it, drawn into the real window with
// the flip and its pacing: the running frames of each game type (the
// computer on both sides) and the round-start countdown. The counter
// `core` is the share of one core the whole process used meanwhile (OpenGL's
// and the sound's threads included); Time is the frame period it kept.
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <memory>

#include "engine/KControls.h"
#include "engine/KGraphic.h"
#include "engine/KRandom.h"
#include "engine/KScreen.h"
#include "engine/KScriptedInput.h"
#include "engine/KSystem.h"
#include "tests/app/MatchScenes.h"
#include "tests/app/WindowBenchMain.h"

namespace {

double processSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double wallSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Process CPU over wall time across the benchmark's loop, in percent.
class CoreShare {
 public:
  CoreShare() : cpu_(processSeconds()), wall_(wallSeconds()) {}
  void Report(benchmark::State& state) const {
    const double wall = wallSeconds() - wall_;
    if (wall > 0) state.counters["core%"] = 100.0 * (processSeconds() - cpu_) / wall;
  }

 private:
  double cpu_, wall_;
};

void BM_MatchShown(benchmark::State& state) {
  KRandom::Seed(7);
  auto match = std::make_unique<ComputerMatch>(static_cast<int>(state.range(0)));
  const CoreShare share;
  for (auto _ : state) {
    // A decided round or match starts again: the figure is of running frames.
    if (match->state.phase != MatchPhase::play) {
      state.PauseTiming();
      match.reset();
      match = std::make_unique<ComputerMatch>(static_cast<int>(state.range(0)));
      state.ResumeTiming();
    }
    match->flow.step();
  }
  share.Report(state);
}
BENCHMARK(BM_MatchShown)->DenseRange(0, 2)->UseRealTime()->Unit(benchmark::kMillisecond);

// The countdown's frames over and over: the backdrops roll down, the water
// waves, the count fades in and out.
void BM_CountdownShown(benchmark::State& state) {
  KRandom::Seed(7);
  ComputerMatch match(static_cast<int>(state.range(0)));
  CountdownLoop countdown;
  const CoreShare share;
  for (auto _ : state) countdown.frame(match);
  share.Report(state);
}
BENCHMARK(BM_CountdownShown)->Arg(0)->Arg(2)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return runInGameWindow(argc, argv, "Vessa match benchmark"); }
