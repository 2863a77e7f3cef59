// Figures of online play: taking and putting back the match state, and one
// real frame that rolls back the longest way (8 frames) and runs them again.
#include <benchmark/benchmark.h>

#include "board/Board.h"
#include "match/MatchFlow.h"
#include "online/MatchSnapshot.h"
#include "sim/SimMatch.h"

namespace {

struct BenchMatch {
  explicit BenchMatch(int ruleSet) : flow(table.left(), table.right(), table.queue(), screen) {
    SimCommand command;
    command.ruleSet = ruleSet;
    command.seed = 7;
    applySimSettings(command);
    MatchConfig config;
    config.mode = twoPlayers;
    config.ruleSet = static_cast<uint8_t>(ruleSet);
    config.computerOnBothSides = true;
    flow.setUpMatch(config);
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
  MatchSnapshot snapshot;
  for (auto _ : state) {
    captureMatch(match.table.left(), match.table.right(), match.table.queue(), snapshot);
    restoreMatch(snapshot, match.table.left(), match.table.right(), match.table.queue());
    benchmark::ClobberMemory();
  }
  state.counters["bytes"] = sizeof(MatchSnapshot);
}
BENCHMARK(BM_SnapshotAndRestore)->Arg(0)->Arg(1)->Arg(2);

void BM_FrameWithEightFrameRollback(benchmark::State& state) {
  BenchMatch match(static_cast<int>(state.range(0)));
  MatchSnapshot ring[9];
  Board::setSoundOutput(false);
  for (auto _ : state) {
    // Back 8 frames, then those 8 again and the new one, each kept.
    restoreMatch(ring[0], match.table.left(), match.table.right(), match.table.queue());
    for (int f = 0; f < 9; ++f) {
      captureMatch(match.table.left(), match.table.right(), match.table.queue(), ring[f]);
      match.flow.stepFrame();
      match.flow.settleFrame();
    }
    // The next real frame goes back to the oldest of the eight.
    state.PauseTiming();
    ring[0] = ring[1];
    state.ResumeTiming();
  }
  Board::setSoundOutput(true);
}
BENCHMARK(BM_FrameWithEightFrameRollback)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
