// Throughput of headless matches: two computer Boards through the match
// flow, frames of the match loop per second.
#include <benchmark/benchmark.h>

#include "sim/SimCommand.h"
#include "sim/SimMatch.h"

namespace {

void runMatches(benchmark::State& state) {
  SimCommand command;
  command.ruleSet = static_cast<RuleSet>(state.range(0));
  command.difficulty = 2;
  command.seed = 7;
  applySimSettings(command);
  SimTable table;
  int64_t frames = 0;
  int32_t match = 0;
  for (auto _ : state) {
    const MatchResult r = runSimMatch(table, command, match++, 4, 7, nullptr);
    frames += r.frames;
  }
  state.SetItemsProcessed(frames);
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(runMatches)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
