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
#include "match/MatchFlow.h"
#include "screens/BoardSounds.h"
#include "screens/GameMatchScreen.h"
#include "screens/LocalPlayers.h"
#include "settings/Prefs.h"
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

// A match of the game type set up to its first running frame.
struct Match {
  MatchState state;
  BoardSounds sounds;
  GameMatchScreen screen{state, sounds};
  MatchFlow flow{state, screen, localPlayers()};

  explicit Match(int gameType) {
    MatchConfig config;
    config.mode = vsComputer;
    config.rules = matchRules(ruleSetForGameType(gameType));
    config.computerOnBothSides = true;
    flow.setUpMatch(config);
    flow.runRoundStart();
  }
  ~Match() { screen.tearDown(); }
};

void BM_MatchShown(benchmark::State& state) {
  KRandom::Seed(7);
  auto match = std::make_unique<Match>(static_cast<int>(state.range(0)));
  const CoreShare share;
  for (auto _ : state) {
    // A decided round or match starts again: the figure is of running frames.
    if (match->state.phase != MatchPhase::play) {
      state.PauseTiming();
      match.reset();
      match = std::make_unique<Match>(static_cast<int>(state.range(0)));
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
  Match match(static_cast<int>(state.range(0)));
  int y = 0, count = 3, tick = 0;
  const CoreShare share;
  for (auto _ : state) {
    match.state.left.stepWater();
    match.state.right.stepWater();
    match.screen.drawCountdownFrame(y, count, tick);
    KScreen::Flip(true);
    y = y + 2 > 420 ? 0 : y + 2;
    if (++tick == 52) tick = 0, count = count == -1 ? 3 : count - 1;
  }
  share.Report(state);
}
BENCHMARK(BM_CountdownShown)->Arg(0)->Arg(2)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return runInGameWindow(argc, argv, "Vessa match benchmark"); }
