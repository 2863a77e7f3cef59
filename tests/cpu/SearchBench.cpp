// One search of the computer player: the grid copied and all 22 placements
// of a two-colour pair simulated and scored, on a half-full grid.
#include <benchmark/benchmark.h>

#include "board/Board.h"
#include "cpu/CpuPlayer.h"
#include "engine/KRandom.h"
#include "settings/Prefs.h"

namespace {

// Rows 5 to 10 filled; neighbours never share a colour, so the grid itself
// holds no group and every chain comes from the pair.
void fillHalf(Board& board) {
  const uint8_t kinds[3][2] = {{1, 2}, {4, 5}, {3, 3}};
  for (int row = 5; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      Cell& cell = board.grid[cellIndex(column, row)];
      cell.kind = kinds[ruleSetNumber(board.ruleSet)][(column + row) % 2];
      cell.colour = (column + 2 * row) % 5;
    }
  }
}

void search(benchmark::State& state) {
  const RuleSet ruleSet = static_cast<RuleSet>(state.range(0));
  PieceQueue queue;
  Board board(queue, 1);
  board.setRuleSet(ruleSet);
  board.reset();
  fillHalf(board);
  const uint8_t kinds[3][2] = {{1, 2}, {4, 5}, {3, 3}};
  board.pair.halves[0].kind = kinds[ruleSetNumber(ruleSet)][0];
  board.pair.halves[0].colour = 1;
  board.pair.halves[1].kind = kinds[ruleSetNumber(ruleSet)][1];
  board.pair.halves[1].colour = 3;
  board.cpu.waterTargetCopy = 100.0f;  // the lowest water
  KRandom::Seed(1);
  for (auto _ : state) {
    board.cpu.search();
    benchmark::DoNotOptimize(board.cpu.scores);
  }
  state.SetLabel("rule set " + std::to_string(ruleSetNumber(ruleSet)));
}
BENCHMARK(search)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
