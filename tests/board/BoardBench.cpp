// One frame of both Boards (control and update of left and right) while the
// left Board runs a chain and its attacks strike and drop on the right one.
#include <benchmark/benchmark.h>

#include "board/Board.h"
#include "screens/LocalPlayers.h"
#include "board/GridText.h"
#include "engine/KControls.h"
#include "engine/KRandom.h"
#include "engine/KScriptedInput.h"
#include "settings/Prefs.h"

namespace {

// Each side gets its own seed, so the two Boards deal different random cells while every run of
// the benchmark repeats the same frames.
uint32_t benchSeed(const Board& b, int32_t) { return 4242u + static_cast<uint32_t>(b.side()); }

// The bottom four rows hold connected drops of the same colour, with four 'k' drops side by side,
// enough for the group size of four set below.
const char* kChainingGrid =
    "......\n......\n......\n......\n......\n......\n......\n"
    "m.....\n"
    "mmm...\n"
    ".lll..\n"
    "kkkkl.\n";
// The right Board starts with three full rows, which receive the blacks and strikes sent across.
const char* kStackGrid =
    "......\n......\n......\n......\n......\n......\n......\n......\n"
    "klmnok\n"
    "mnoklm\n"
    "oklmno\n";
constexpr int kFramesPerPosition = 60;

void setUpPosition(Board& left, Board& right, PieceQueue& queue, const LevelTable& table) {
  queue.clear();
  for (Board* b : {&left, &right}) {
    b->setRuleSet(RuleSet::groups);
    b->startRound(table, benchSeed(*b, 0));
    b->setWaterSetting(0.0f);
  }
  gridFromText(kChainingGrid, RuleSet::groups, left.grid);
  gridFromText(kStackGrid, RuleSet::groups, right.grid);
  // The right Board already has six blacks waiting when the chain starts.
  right.sendAttack(6);  // already waiting when the chain starts
}

void BM_BothBoardsFrameMidChain(benchmark::State& state) {
  KScriptedInput input;
  KControls::SetBackend(&input);
  PieceQueue queue;
  Board left(queue, 0), right(queue, 1);
  left.difficulty = right.difficulty = 2;
  left.minGroupRuleSet2 = right.minGroupRuleSet2 = 4;
  left.setKeys(2, 1);
  right.setKeys(1, 1);
  right.setControlMode(0);
  LevelTable table;
  setUpPosition(left, right, queue, table);
  int frame = 0;
  for (auto _ : state) {
    left.control(readKeyboardInput(left));
    right.control(readKeyboardInput(right));
    left.update(right);
    right.update(left);
    // The Boards record every sound they play, so clearing the record each frame stops it growing
    // through the run.
    left.clearSoundsPlayed();
    right.clearSoundsPlayed();
    // After 60 frames the position is set up again, with the timer paused, so each timed frame is
    // close to the start of a chain and not on a board that has settled.
    if (++frame == kFramesPerPosition) {
      frame = 0;
      state.PauseTiming();
      setUpPosition(left, right, queue, table);
      state.ResumeTiming();
    }
  }
  // Using the scores keeps the optimizer from dropping the frames' work.
  benchmark::DoNotOptimize(left.score + right.score);
  KControls::SetBackend(nullptr);
}
BENCHMARK(BM_BothBoardsFrameMidChain);

}  // namespace

BENCHMARK_MAIN();
