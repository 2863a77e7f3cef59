// Figures of online play: taking and putting back the match state, and one
// real frame that rolls back the longest way (8 frames) and runs them again.
#include <benchmark/benchmark.h>

#include "board/Board.h"
#include "match/MatchFlow.h"
#include "sim/SimMatch.h"

namespace {

struct BenchMatch {
  explicit BenchMatch(int ruleSet) : flow(table.state(), screen, computerPlayers()) {
    SimCommand command;
    command.ruleSet = ruleSet;
    command.seed = 7;
    applySimSettings(command);
    MatchConfig config;
    config.mode = twoPlayers;
    config.rules = simRules(command);
    config.computerOnBothSides = true;
    flow.setUpMatch(config);
    flow.runRoundStart();
    // Half a round in: full grids, a long queue.
    for (int f = 0; f < 900; ++f) {
      flow.stepFrame();
      if (flow.settleFrame()) break;
    }
  }
  SimTable table;
  MatchScreen screen;
  MatchFlow flow;
};

void BM_SnapshotAndRestore(benchmark::State& state) {
  BenchMatch match(static_cast<int>(state.range(0)));
  MatchState snapshot;
  for (auto _ : state) {
    snapshot = match.table.state();
    match.table.state() = snapshot;
    benchmark::ClobberMemory();
  }
  state.counters["bytes"] = sizeof(MatchState) + snapshot.queue.count() * sizeof(FallingPair);
}
BENCHMARK(BM_SnapshotAndRestore)->Arg(0)->Arg(1)->Arg(2);

void BM_FrameWithEightFrameRollback(benchmark::State& state) {
  BenchMatch match(static_cast<int>(state.range(0)));
  MatchState ring[9];
  for (auto _ : state) {
    // Back 8 frames, then those 8 again and the new one, each kept.
    match.table.state() = ring[0];
    for (int f = 0; f < 9; ++f) {
      ring[f] = match.table.state();
      match.flow.stepFrame();
      match.flow.settleFrame();
    }
    // The next real frame goes back to the oldest of the eight.
    state.PauseTiming();
    ring[0] = ring[1];
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FrameWithEightFrameRollback)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
