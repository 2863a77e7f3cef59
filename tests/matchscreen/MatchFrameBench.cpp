// One frame of a running match as the game makes it: both Boards' control
// and update (the computer steering both, so its search runs whenever a pair
// is dealt), the match screen's drawing and the flip. The frame clock runs
// fast so the flip never waits; the figure is the work of a frame.
#include <benchmark/benchmark.h>

#include "app/Statics.h"
#include "engine/KGraphic.h"
#include "engine/KRandom.h"
#include "engine/KSystem.h"
#include "screens/GameMatchScreen.h"
#include "match/MatchFlow.h"
#include "screens/MatchPictures.h"
#include "settings/Prefs.h"
#include "screens/LocalPlayers.h"

namespace {

uint32_t fastClock() {
  static uint32_t now = 0;
  return now += 20;
}

uint32_t fixedSeed(const Board& board, int32_t round) {
  return 99u + 100u * static_cast<uint32_t>(round) + board.side();
}

class QuietErrors : public KErrorSink {
 public:
  void Report(const char*, const char*) override {}
};

void BM_MatchFrame(benchmark::State& state) {
  static const bool windowOpen = screen.CreateGameWindow(640, 480, 16, true, "Vessa match frame");
  if (!windowOpen) {
    state.SkipWithError("no display");
    return;
  }
  QuietErrors errors;
  SetErrorSink(&errors);
  KClock::SetSource(fastClock);
  Board::setRoundSeedSource(fixedSeed);
  KRandom::Seed(5);
  prefs = Prefs();
  MatchState match;
  GameMatchScreen matchScreen(match, boardSounds);
  MatchFlow flow(match, matchScreen, localPlayers());
  MatchConfig config;
  config.rules = matchRules(static_cast<uint8_t>(state.range(0)));
  config.computerOnBothSides = true;
  flow.setUpMatch(config);
  flow.runRoundStart();
  for (auto _ : state) {
    if (match.left.hasLost() || match.right.hasLost()) {
      // The end of a round is not a match frame: start again.
      state.PauseTiming();
      flow.setUpMatch(config);
      flow.runRoundStart();
      state.ResumeTiming();
    }
    flow.step();
  }
  releaseMatchPictures();
  Board::setRoundSeedSource(nullptr);
  KClock::SetSource(nullptr);
  SetErrorSink(nullptr);
}

}  // namespace

BENCHMARK(BM_MatchFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1500);
BENCHMARK_MAIN();
