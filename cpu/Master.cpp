#include "cpu/Master.h"

#include <algorithm>

#include "board/Board.h"
#include "cpu/CpuPlayer.h"
#include "cpu/MasterEval.h"
#include "cpu/PairMotion.h"

namespace {

// First placements searched per frame (each with every placement of the
// next pair): the whole search takes the pair's first eleven frames.
constexpr int kPlacementsPerFrame = 2;
constexpr uint8_t kStyles[kSteerStyles] = {kFastMoves | kTurnFirst, kFastMoves, kTurnFirst, 0};

MasterRules rulesOf(const Board& board) {
  MasterRules rules;
  rules.ruleSet = board.ruleSet;
  rules.groupSize = board.ruleSet == RuleSet::water ? board.minGroupRuleSet1 : board.minGroupRuleSet2;
  rules.attacks = board.ruleSet != RuleSet::pairs || board.difficulty >= 2;
  return rules;
}

MasterGrid gridOf(const Board& board) {
  MasterGrid g;
  for (int i = 0; i < kCells; ++i) g.cells[i] = MasterGrid::code(board.grid[i].kind, board.grid[i].colour);
  return g;
}

Occupancy occupancyOf(const Board& board) {
  Occupancy occ;
  for (int i = 0; i < kCells; ++i)
    if (board.grid[i].occupied()) occ.set(i % kColumns, i / kColumns);
  return occ;
}

// The rows a stack may fill. In the water game the water lifts the stack
// toward the top of the screen, so fewer rows are safe.
int usableRows(const Board& board) {
  if (board.ruleSet != RuleSet::water) return kRows - 1;
  const float level = std::min(board.waterLevel, board.waterTarget);
  const int lethal = static_cast<int>((330.0f - 3.0f * level) / kCellHeight) + 1;
  return std::clamp(kRows - std::max(lethal, 1), 1, kRows - 1);
}

MasterWatch watch(const Board& self, const Board* rival) {
  MasterWatch w;
  w.usableRows = usableRows(self);
  if (rival == nullptr) return w;
  w.rivalRows = usableRows(*rival);
  w.rival = gridOf(*rival);
  w.rivalBusy = !rival->pair.active();
  return w;
}

void startSearch(CpuPlayer& cpu, const Board* rival) {
  const Board& board = cpu.owner;
  MasterState& m = cpu.master;
  const MasterRules rules = rulesOf(board);
  m.base = gridOf(board);
  for (int h = 0; h < 2; ++h) m.pair[h] = MasterGrid::code(board.pair.halves[h].kind, board.pair.halves[h].colour);
  // The next pair is shown beside the well once it has been dealt out.
  m.next[0] = m.next[1] = 0;
  PieceQueue& queue = cpu.owner.queue();
  const uint32_t n = static_cast<uint32_t>(board.pieceIndex);
  if (n >= 1 && n <= queue.count()) {
    for (int h = 0; h < 2; ++h)
      m.next[h] = MasterGrid::code(queue.kind(board.ruleSet, h, n), queue.colour(board.ruleSet, h, n));
  }
  const MasterWatch w = watch(board, rival);
  m.usableRows = w.usableRows;
  m.fireAt = fireThreshold(m.base, w, rules);
  m.placementsDone = 0;
  m.stage = MasterState::kThinking;
  cpu.searchDone = 1;  // the Board clears it when a strike or water changes the well
}

void commit(CpuPlayer& cpu) {
  MasterState& m = cpu.master;
  const Board& board = cpu.owner;
  const Occupancy occ = occupancyOf(board);
  const PairMotion now = PairMotion::of(board.pair, board.lockTimer, board.baseFallSpeed, cpu.lastCommand);
  int order[kPlacements];
  for (int p = 0; p < kPlacements; ++p) order[p] = p;
  std::stable_sort(order, order + kPlacements, [&](int a, int b) { return m.values[a] > m.values[b]; });
  m.stage = MasterState::kMoving;
  for (int p : order) {
    const Placement target = placement(p);
    for (uint8_t style : kStyles) {
      int frames = 0;
      if (!reaches(occ, now, target.pivotColumn, target.orientation, style, frames)) continue;
      m.column = static_cast<uint8_t>(target.pivotColumn);
      m.orientation = static_cast<uint8_t>(target.orientation);
      m.style = style;
      return;
    }
  }
  // Nowhere to go: drop where the pair is.
  m.column = static_cast<uint8_t>(now.column());
  m.orientation = static_cast<uint8_t>(now.orientation);
  m.style = kFastMoves;
}

}  // namespace

CpuCommand masterCommand(CpuPlayer& cpu, const Board* rival) {
  MasterState& m = cpu.master;
  const Board& board = cpu.owner;
  CpuCommand command = Idle;
  // A strike or a flood while still thinking: think again about the new well.
  if (m.stage == MasterState::kThinking && cpu.searchDone == 0) m.stage = MasterState::kWaiting;
  if (m.stage == MasterState::kWaiting) startSearch(cpu, rival);
  if (m.stage == MasterState::kThinking) {
    const MasterRules rules = rulesOf(board);
    for (int k = 0; k < kPlacementsPerFrame && m.placementsDone < kPlacements; ++k, ++m.placementsDone)
      m.values[m.placementsDone] = placementValue(m, rules, m.placementsDone);
    if (m.placementsDone == kPlacements) commit(cpu);
  }
  if (m.stage == MasterState::kMoving) {
    const PairMotion now = PairMotion::of(board.pair, board.lockTimer, board.baseFallSpeed, cpu.lastCommand);
    command = steer(now, m.column, m.orientation, m.style);
  }
  cpu.lastCommand = command;
  return command;
}
