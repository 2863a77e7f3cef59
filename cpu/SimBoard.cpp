/*
 * Plays one placement of a pair on a copy of a grid and scores the result in a PlacementScore.
 * simulate drops the two halves in the placement's order, marks overflow and runs clearing steps
 * until none clears. Only when nothing chained does it measure the shape with the rule set's
 * metrics. Every flood shares each cell's mark bit; noteMark widens the stretch
 * markLow_..markHigh_ that clearMarks resets. scratch counts broken blacks in rule sets 0 and 2,
 * while in the water game it holds the row count simulate sets.
 */
#include "cpu/SimBoard.h"

#include <algorithm>

#include "cpu/Placement.h"

namespace {

constexpr int kBottomRow = kSimRows - 1;
constexpr int kCellHeight = 38;
constexpr int kBlackKind = 3;
constexpr int32_t kBlackColour = 5;

// Four-neighbour offsets in the orders the floods visit them.
constexpr int kLeftRightUpDown[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
constexpr int kRightLeftUpDown[4][2] = {{1, 0}, {-1, 0}, {0, -1}, {0, 1}};

}  // namespace

PlacementScore SimBoard::simulate(RuleSet ruleSet, int32_t groupSize, const SimCell grid[kSimCells],
                                  const SimCell& a, const SimCell& b, int p, float waterTarget) {
  minGroup = groupSize;
  score = PlacementScore();
  if (ruleSet == RuleSet::water) {
    // The water hides the top rows: they count as closed.
    int32_t rows = static_cast<int32_t>((100.0f - waterTarget) / 100.0f * 300.0f) / kCellHeight;
    if (rows < 0) rows = 0;
    score.waterRows = rows;
    scratch = rows + 2;
    // More rows than the well has are held at the bottom row index.
    if (rows >= kSimRows) {
      score.waterRows = kBottomRow;
      scratch = kBottomRow;
    }
  }
  std::copy(grid, grid + kSimCells, cells);
  markLow_ = 0;
  // The copied cells bring their marks along, so the first clearMarks must sweep the whole grid.
  markHigh_ = kSimCells - 1;
  halfA = a;
  halfB = b;

  const Placement where = placement(p);
  // halfA is the pivot: placement 3 drops halfB in column 3 first and the pivot on top of it.
  if (where.secondFirst) {
    dropHalf(ruleSet, false, where.firstColumn);
    dropHalf(ruleSet, true, where.thenColumn);
  } else {
    dropHalf(ruleSet, true, where.firstColumn);
    dropHalf(ruleSet, false, where.thenColumn);
  }
  measureTop();

  if (!score.overflow) {
    resolveChain(ruleSet);
    if (score.chainScore == 0) {
      if (ruleSet == RuleSet::pairs) {
        kindMetrics();
      } else if (ruleSet == RuleSet::water) {
        waterMetrics();
      } else {
        colourMetrics();
      }
      // landRow is the deeper of the two halves' rows, since rows count down from 0 at the top.
      score.landRow = std::max(rowA, rowB);
    }
  }
  score.valid = score.overflow ? 0 : 1;
  return score;
}

void SimBoard::dropHalf(RuleSet ruleSet, bool pivot, int column) {
  // In the water game the rows under the water count as the top.
  const int topAllowed = ruleSet == RuleSet::water ? score.waterRows + 1 : 0;
  // An empty column leaves firstOccupied at kSimRows, so the half lands on the bottom row.
  int firstOccupied = 0;
  while (firstOccupied < kSimRows && !occupied(column, firstOccupied)) ++firstOccupied;
  // With no room the half is not placed, and a half placed in the top allowed row or above still
  // overflows; with 3 water rows, topAllowed is 4.
  if (firstOccupied <= topAllowed) {
    score.overflow = 1;
    return;
  }
  const int row = firstOccupied - 1;
  at(column, row) = pivot ? halfA : halfB;
  if (pivot) {
    colA = column;
    rowA = row;
  } else {
    colB = column;
    rowB = row;
  }
  if (row <= topAllowed) score.overflow = 1;
}

void SimBoard::measureTop() {
  for (int i = 0; i < kSimCells; ++i) {
    if (cells[i].kind != 0) {
      // topRow only goes down, so the call after the chains cannot make the stack look lower than
      // before clearing, and an empty grid leaves topRow at its starting 10.
      score.topRow = std::min(score.topRow, i / kSimColumns);
      break;
    }
  }
  if (score.topRow == 0) score.overflow = 1;
  score.peakRow = std::min(score.peakRow, score.topRow);
}

void SimBoard::resolveChain(RuleSet ruleSet) {
  // Outside the water game scratch starts the black count at 0; in the water game it keeps the row
  // count.
  if (ruleSet != RuleSet::water) scratch = 0;
  int32_t step = 1;
  for (;;) {
    const int n = ruleSet == RuleSet::pairs ? clearStepKinds() : ruleSet == RuleSet::water ? clearStepWater() : clearStepColours();
    if (n <= 0) break;
    // Example: 4 drops in the first step and 5 in the second give 4 × 1 + 5 × 2 = 14.
    score.chainScore += n * step;
    step += 1;
  }
  if (ruleSet != RuleSet::water) score.blacksCleared = scratch;
  measureTop();
}

// Records move whole; the places they leave only lose their kind.
void SimBoard::collapse() {
  for (int c = 0; c < kSimColumns; ++c) {
    int to = kBottomRow;
    for (int r = kBottomRow; r >= 0; --r) {
      if (!occupied(c, r)) continue;
      if (to != r) {
        at(c, to) = at(c, r);
        // A moved mark is noted so clearMarks still reaches it at its new place; the cells left
        // above keep colour and mark and lose only their kind.
        if (at(c, to).mark) noteMark(to * kSimColumns + c);
      }
      --to;
    }
    for (int r = to; r >= 0; --r) at(c, r).kind = 0;
  }
}

// Only the stretch of cells that can hold a mark is cleared.
void SimBoard::clearMarks() {
  for (int i = markLow_; i <= markHigh_; ++i) cells[i].mark = 0;
  // An empty stretch, low above high, leaves the next clearMarks loop with nothing to do until a
  // mark is noted.
  markLow_ = kSimCells;
  markHigh_ = -1;
}

void SimBoard::noteMark(int index) {
  markLow_ = std::min(markLow_, index);
  markHigh_ = std::max(markHigh_, index);
}

void SimBoard::setMark(int c, int r) {
  at(c, r).mark = 1;
  noteMark(r * kSimColumns + c);
}

// ---- Rule set 2: colour groups ----

int SimBoard::clearStepColours() {
  clearMarks();
  int count = 0;
  for (int r = 0; r < kSimRows; ++r) {
    for (int c = 0; c < kSimColumns; ++c) {
      // Empty and already counted cells start no group.
      if (!joinsColour(c, r, at(c, r).colour)) continue;
      // A group smaller than minGroup stays marked, so none of its other drops starts a second
      // count; groups found in one step fall together in the single collapse after the scan.
      const int n = groupSize(c, r);
      if (n >= minGroup) {
        count += n;
        removeGroup(c, r, at(c, r).colour);
      }
    }
  }
  collapse();
  return count;
}

int SimBoard::groupSize(int c, int r) {
  if (!inside(c, r) || at(c, r).colour == kBlackColour) return 0;
  const int32_t q = at(c, r).colour;
  return joinsColour(c, r, q) ? floodSize(c, r, q) : 0;
}

bool SimBoard::joinsColour(int c, int r, int32_t q) {
  if (!inside(c, r)) return false;
  const SimCell& cell = at(c, r);
  return !cell.mark && cell.kind != 0 && cell.colour == q;
}

// (c, r) joins the group. Each side is tested before the call, against the
// one edge it can cross.
int SimBoard::floodSize(int c, int r, int32_t q) {
  setMark(c, r);
  auto joins = [&](int x, int y) {
    const SimCell& cell = at(x, y);
    return !cell.mark && cell.kind != 0 && cell.colour == q;
  };
  int n = 1;
  if (c > 0 && joins(c - 1, r)) n += floodSize(c - 1, r, q);
  if (c < kSimColumns - 1 && joins(c + 1, r)) n += floodSize(c + 1, r, q);
  if (r > 0 && joins(c, r - 1)) n += floodSize(c, r - 1, q);
  if (r < kBottomRow && joins(c, r + 1)) n += floodSize(c, r + 1, q);
  return n;
}

void SimBoard::removeGroup(int c, int r, int32_t q) {
  // Removal ignores marks: clearing the kind first is what stops revisits, and it takes every
  // touching drop of colour q.
  if (!inside(c, r) || !occupied(c, r) || at(c, r).colour != q) return;
  at(c, r).kind = 0;
  for (const auto& d : kLeftRightUpDown) removeGroup(c + d[0], r + d[1], q);
  // Blacks touching a cleared drop break with it.
  for (const auto& d : kLeftRightUpDown) {
    const int x = c + d[0];
    const int y = r + d[1];
    // A black next to several cleared drops is counted once, since its kind is cleared the first
    // time.
    if (inside(x, y) && isBlack(x, y)) {
      at(x, y).kind = 0;
      scratch += 1;
    }
  }
}

int SimBoard::closedSide(int c, int r) {
  if (!inside(c, r)) return 0;
  // A side off the grid gives 0; any other side gives 1 unless isOpen, flooding from it, finds an
  // empty cell next to its group.
  return isOpen(c, r, at(c, r).colour) ? 0 : 1;
}

int SimBoard::closedSides(int c, int r) {
  int closed = closedSide(c, r + 1);
  closed += closedSide(c - 1, r);
  closed += closedSide(c + 1, r);
  return closed;
}

bool SimBoard::isOpen(int c, int r, int32_t q) {
  if (!inside(c, r)) return false;
  SimCell& cell = at(c, r);
  // Cells already marked by an earlier flood answer false, so one marked stretch is judged only
  // once between clearMarks calls.
  if (cell.mark || cell.kind == 0 || cell.colour != q) return false;
  setMark(c, r);
  for (const auto& d : kLeftRightUpDown) {
    const int x = c + d[0];
    const int y = r + d[1];
    if (inside(x, y) && !occupied(x, y)) return true;
  }
  for (const auto& d : kLeftRightUpDown) {
    if (isOpen(c + d[0], r + d[1], q)) return true;
  }
  return false;
}

void SimBoard::colourMetrics() {
  clearMarks();
  const int gA = groupSize(colA, rowA);
  const int gB = groupSize(colB, rowB);
  // When both halves share a group, A's flood marks B, gB is 0 and groupLow becomes 0.
  score.groupHigh = std::max(gA, gB);
  score.groupLow = std::min(gA, gB);

  // The marks carry from one side to the next: below, left, right, A then B.
  clearMarks();
  const int closedA = closedSides(colA, rowA);
  const int closedB = closedSides(colB, rowB);
  score.closedHigh = std::max(closedA, closedB);
  score.closedLow = std::min(closedA, closedB);
}

// ---- Rule set 0: touching drops of one colour and different kinds ----

int SimBoard::clearStepKinds() {
  clearMarks();
  for (int i = 0; i < kSimCells; ++i) {
    const int c = i % kSimColumns;
    const int r = i / kSimColumns;
    SimCell& cell = at(c, r);
    if (cell.kind == 0) continue;
    // Looking right and down sees each touching pair once; a drop can pair with several neighbours
    // and is still cleared once.
    constexpr int kRightDown[2][2] = {{1, 0}, {0, 1}};
    for (const auto& d : kRightDown) {
      const int x = c + d[0];
      const int y = r + d[1];
      if (!inside(x, y)) continue;
      SimCell& other = at(x, y);
      if (other.kind != 0 && other.colour == cell.colour && other.kind != cell.kind) {
        setMark(c, r);
        setMark(x, y);
      }
    }
  }
  int count = 0;
  constexpr int kRightLeftDownUp[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  for (int i = 0; i < kSimCells; ++i) {
    if (!cells[i].mark) continue;
    const int c = i % kSimColumns;
    const int r = i / kSimColumns;
    for (const auto& d : kRightLeftDownUp) {
      const int x = c + d[0];
      const int y = r + d[1];
      // A black beside several marked drops breaks once and adds one to scratch.
      if (inside(x, y) && isBlack(x, y)) {
        at(x, y).kind = 0;
        scratch += 1;
      }
    }
    cells[i].kind = 0;
    count += 1;
  }
  collapse();
  return count;
}

int SimBoard::vScan(int c, int r, uint8_t k, int32_t q) {
  auto holds = [&](int x, int y) {
    return inside(x, y) && at(x, y).kind == k && at(x, y).colour == q ? 1 : 0;
  };
  // (c, r) takes each place in a V made of two top cells and the cell below between them: right
  // top, bottom point and left top.
  const int anchors[3][2] = {{c - 2, r}, {c - 1, r - 1}, {c, r}};
  int complete = 0;
  for (const auto& anchor : anchors) {
    const int x = anchor[0];
    const int y = anchor[1];
    // Example: a V whose three cells all hold the half's kind and colour, around an empty middle,
    // adds 6 to vScore and 1 to the count; with the middle filled it adds 3.
    const int s = holds(x, y) + holds(x + 1, y + 1) + holds(x + 2, y);
    // A V around an empty middle is worth twice its drops.
    if (inside(x + 1, y) && !occupied(x + 1, y)) {
      score.vScore += 2 * s;
      if (s == 3) complete += 1;
    } else {
      score.vScore += s;
    }
  }
  return complete;
}

bool SimBoard::walled(int c, int r) {
  bool haveReference = false;
  uint8_t refKind = 0;
  int32_t refColour = 0;
  // Sides off the grid are skipped and an empty side fails at once; the first inside side of left
  // and below sets the kind and colour that later sides must match, so in column 0 on the bottom
  // row only an occupied right neighbour is needed.
  const int sides[3][2] = {{c - 1, r}, {c, r + 1}, {c + 1, r}};
  for (int s = 0; s < 3; ++s) {
    const int x = sides[s][0];
    const int y = sides[s][1];
    if (!inside(x, y)) continue;
    const SimCell& cell = at(x, y);
    if (cell.kind == 0) return false;
    if (haveReference) {
      if (cell.kind != refKind || cell.colour != refColour) return false;
    } else if (s < 2) {
      haveReference = true;
      refKind = cell.kind;
      refColour = cell.colour;
    }
  }
  return true;
}

void SimBoard::kindMetrics() {
  score.vCount = 0;
  score.vScore = 0;
  score.vCount += vScan(colA, rowA, halfA.kind, halfA.colour);
  score.vCount += vScan(colB, rowB, halfB.kind, halfB.colour);
  score.walledCount = (walled(colA, rowA) ? 1 : 0) + (walled(colB, rowB) ? 1 : 0);
}

// ---- Rule set 1: same-colour groups holding both water kinds ----

int SimBoard::clearStepWater() {
  // Every drop of a group gives the group's answer, and clearing one group
  // never changes another, so each group is counted once, from its first
  // drop in index order.
  clearMarks();
  int count = 0;
  for (int i = 0; i < kSimCells; ++i) {
    const int c = i % kSimColumns;
    const int r = i / kSimColumns;
    if (!isWaterKind(c, r) || at(c, r).mark) continue;
    kind5Count = 0;
    kind4Count = 0;
    const int32_t q = at(c, r).colour;
    const int n = waterFloodFrom(c, r, q);
    if (kind5Count >= 1 && kind4Count >= 1 && n >= minGroup) {
      // Removal starts from the four neighbours: the first one inside the group clears the whole
      // group, the start drop included, and the others then return 0.
      for (const auto& d : kRightLeftUpDown) count += waterRemove(c + d[0], r + d[1], q);
    }
  }
  collapse();
  return count;
}

bool SimBoard::joinsWater(int c, int r, int32_t q) {
  if (!inside(c, r)) return false;
  const SimCell& cell = at(c, r);
  return !cell.mark && (cell.kind == 4 || cell.kind == 5) && cell.colour == q;
}

int SimBoard::waterFlood(int c, int r, int32_t q) {
  if (!joinsWater(c, r, q)) return 0;
  return waterFloodFrom(c, r, q);
}

// (c, r) joins the group.
int SimBoard::waterFloodFrom(int c, int r, int32_t q) {
  SimCell& cell = at(c, r);
  setMark(c, r);
  if (cell.kind == 5) {
    kind5Count += 1;
  } else {
    kind4Count += 1;
  }
  int n = 1;
  for (const auto& d : kRightLeftUpDown) {
    // Tested here so that most neighbours cost no call.
    if (joinsWater(c + d[0], r + d[1], q)) n += waterFloodFrom(c + d[0], r + d[1], q);
  }
  return n;
}

int SimBoard::waterRemove(int c, int r, int32_t q) {
  if (!inside(c, r) || !isWaterKind(c, r) || at(c, r).colour != q) return 0;
  at(c, r).kind = 0;
  int n = 1;
  for (const auto& d : kRightLeftUpDown) n += waterRemove(c + d[0], r + d[1], q);
  return n;
}

int SimBoard::depthBelow(int c, int r) {
  constexpr int kNoDepth = 11;
  const int32_t q = at(c, r).colour;
  for (int y = r + 1; y <= kBottomRow; ++y) {
    // Example: a half in row 5 with a same-colour water drop in row 8 has depth 2 if rows 6 and 7
    // each sit in a group that reaches an empty cell; a same-colour drop right below gives 0, and
    // a cell between whose group reaches no empty cell gives 11.
    if (isWaterKind(c, y) && at(c, y).colour == q) return y - r - 1;
    clearMarks();
    if (!isOpenAny(c, y, at(c, y).colour)) return kNoDepth;
  }
  return kNoDepth;
}

bool SimBoard::isOpenAny(int c, int r, int32_t q) {
  if (!inside(c, r)) return false;
  SimCell& cell = at(c, r);
  if (cell.mark || cell.kind == 0 || cell.colour != q) return false;
  setMark(c, r);
  // floodCount counts the cells visited, up to the one where an empty neighbour is found.
  floodCount += 1;
  for (const auto& d : kLeftRightUpDown) {
    const int x = c + d[0];
    const int y = r + d[1];
    if (inside(x, y) && !occupied(x, y)) return true;
  }
  for (const auto& d : kLeftRightUpDown) {
    if (isOpenAny(c + d[0], r + d[1], q)) return true;
  }
  return false;
}

int SimBoard::closedAround(int c, int r) {
  floodMax = 0;
  int closed = 0;
  for (const auto& d : kRightLeftUpDown) {
    const int x = c + d[0];
    const int y = r + d[1];
    // Each occupied neighbour gets a fresh flood; closed counts those whose group reaches no empty
    // cell, and floodMax keeps the most cells any of the floods visited.
    if (!inside(x, y) || !occupied(x, y)) continue;
    clearMarks();
    floodCount = 0;
    const bool open = isOpenAny(x, y, at(x, y).colour);
    floodMax = std::max(floodMax, floodCount);
    if (!open) closed += 1;
  }
  return closed;
}

void SimBoard::waterMetrics() {
  clearMarks();
  kind5Count = 0;
  kind4Count = 0;
  const int nA = waterFlood(colA, rowA, at(colA, rowA).colour);
  (halfA.kind == 5 ? kind5Count : kind4Count) -= 1;
  // The flood counted the half itself, so its own kind is taken off first: a kind 5 half joined to
  // a single kind 4 drop is not mixed.
  const bool mixedA = kind5Count >= 1 && kind4Count >= 1;
  kind5Count = 0;
  kind4Count = 0;
  // Marks stay from A's flood, so a B in the same group gives nB = 0 and is neither lone nor
  // mixed.
  const int nB = waterFlood(colB, rowB, at(colB, rowB).colour);
  (halfB.kind == 5 ? kind5Count : kind4Count) -= 1;
  const bool mixedB = kind5Count >= 1 && kind4Count >= 1;
  score.loneA = nA == 1 ? 1 : 0;
  score.loneB = nB == 1 ? 1 : 0;
  if (nA >= nB) {
    score.groupHigh = nA;
    score.groupLow = nB;
    score.mixedHigh = mixedA ? 1 : 0;
    score.mixedLow = mixedB ? 1 : 0;
  } else {
    score.groupHigh = nB;
    score.groupLow = nA;
    score.mixedHigh = mixedB ? 1 : 0;
    score.mixedLow = mixedA ? 1 : 0;
  }

  // Depth is measured only for a lone half; a half in a group gets 0.
  score.depthA = score.loneA ? depthBelow(colA, rowA) : 0;
  score.depthB = score.loneB ? depthBelow(colB, rowB) : 0;

  clearMarks();
  const int closedA = closedAround(colA, rowA);
  const int groupA = floodMax;
  const int closedB = closedAround(colB, rowB);
  const int groupB = floodMax;
  score.neighbourGroupHigh = std::max(groupA, groupB);
  score.neighbourGroupLow = std::min(groupA, groupB);
  score.closedHigh = std::max(closedA, closedB);
  score.closedLow = std::min(closedA, closedB);
}
