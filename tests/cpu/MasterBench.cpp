// Master's cost per match frame: whole matches against opponent 10 in each
// rule set, timed frame by frame in processor time (each match played three
// times, each frame's shortest time kept, so the rest of a busy machine does
// not show as a slow frame). The counters give the
// average and the slowest frame in milliseconds, both Boards and the match
// flow included (frames that end a round, with their closing animation and
// countdown, left out).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>

#include "cpu/Opponents.h"
#include "sim/SimMatch.h"
#include "tests/cpu/MasterMatch.h"

namespace {

void masterFrames(benchmark::State& state) {
  const int ruleSet = static_cast<int>(state.range(0));
  SimTable table;
  int32_t match = 0;
  int64_t frames = 0, timed = 0;
  double total = 0.0, slowest = 0.0;
  for (auto _ : state) {
    const TimedMatch r = playTimedMatch(table, ruleSet, 2, 10, kMasterOpponent, 3, match++, 400000, 3);
    frames += r.frames;
    timed += r.timedFrames;
    total += r.totalMs;
    slowest = std::max(slowest, r.slowestMs);
  }
  state.counters["ms/frame"] = timed > 0 ? total / static_cast<double>(timed) : 0.0;
  state.counters["slowest ms"] = slowest;
  state.counters["frames"] = static_cast<double>(frames);
}
// Two matches per rule set; MASTER_BENCH_MATCHES=N plays N (by hand).
const int kMatches = [] {
  const char* n = std::getenv("MASTER_BENCH_MATCHES");
  return n != nullptr && std::atoi(n) > 0 ? std::atoi(n) : 2;
}();
BENCHMARK(masterFrames)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(kMatches);

}  // namespace

BENCHMARK_MAIN();
