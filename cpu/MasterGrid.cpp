/*
 * resolve repeats clearStep until nothing clears, collapsing the columns after each clear and
 * totalling steps, cleared drops, longest chain, attack and water in a ChainResult. The pairs game
 * clears every same-colour pair of unlike kinds at once, while the other rule sets clear one
 * flood-filled group per step. Row 0 is the top, and drop and collapse fill each column from the
 * bottom.
 */
#include "cpu/MasterGrid.h"

namespace {

constexpr int kNeighbourDx[4] = {1, -1, 0, 0};
constexpr int kNeighbourDy[4] = {0, 0, 1, -1};

bool groupKind(RuleSet ruleSet, uint8_t kind) {
  // In water only kinds 4 and 5 join groups; in the other rule sets any non-empty kind does.
  return ruleSet == RuleSet::water ? (kind == 4 || kind == 5) : kind != 0;
}

// The drops of one colour joined to (column, row), marked in `seen`;
// returns how many, with the kinds met in `kinds` (bit per kind).
int flood(const MasterGrid& g, RuleSet ruleSet, int column, int row, bool seen[kCells], int members[kCells],
          unsigned& kinds) {
  const uint8_t start = g.at(column, row);
  const uint8_t colour = MasterGrid::colourOf(start);
  int n = 0;
  int stack[kCells];
  int top = 0;
  // Cells are marked before they are pushed, so each is pushed once and kCells slots suffice.
  stack[top++] = cellIndex(column, row);
  seen[cellIndex(column, row)] = true;
  kinds = 0;
  while (top > 0) {
    const int i = stack[--top];
    members[n++] = i;
    kinds |= 1u << MasterGrid::kindOf(g.cells[i]);
    const int c = i % kColumns, r = i / kColumns;
    for (int d = 0; d < 4; ++d) {
      const int nc = c + kNeighbourDx[d], nr = r + kNeighbourDy[d];
      if (!insideGrid(nc, nr)) continue;
      const int j = cellIndex(nc, nr);
      const uint8_t v = g.cells[j];
      if (seen[j] || v == 0 || MasterGrid::colourOf(v) != colour) continue;
      if (!groupKind(ruleSet, MasterGrid::kindOf(v))) continue;
      seen[j] = true;
      stack[top++] = j;
    }
  }
  return n;
}

void removeBlackAt(MasterGrid& g, int column, int row) {
  if (insideGrid(column, row) && MasterGrid::isBlack(g.at(column, row))) g.cells[cellIndex(column, row)] = 0;
}

void removeBlacksAround(MasterGrid& g, int i) {
  const int c = i % kColumns, r = i / kColumns;
  removeBlackAt(g, c + 1, r);
  removeBlackAt(g, c - 1, r);
  removeBlackAt(g, c, r + 1);
  removeBlackAt(g, c, r - 1);
}

// The pair game: every drop touching one of its colour and the other kind.
int clearPairs(MasterGrid& g) {
  bool marked[kCells] = {};
  bool any = false;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const uint8_t x = g.at(column, row);
      if (x == 0) continue;
      // Checking only right and below still meets every adjacent pair once over the full scan.
      const int neighbours[2][2] = {{column + 1, row}, {column, row + 1}};
      for (const auto& n : neighbours) {
        if (!insideGrid(n[0], n[1])) continue;
        const uint8_t m = g.at(n[0], n[1]);
        if (m != 0 && MasterGrid::kindOf(m) != MasterGrid::kindOf(x) &&
            MasterGrid::colourOf(m) == MasterGrid::colourOf(x)) {
          marked[cellIndex(n[0], n[1])] = marked[cellIndex(column, row)] = true;
          any = true;
        }
      }
    }
  }
  if (!any) return 0;
  int n = 0;
  // All marked drops go in one step, and each takes the black drops beside it.
  for (int i = 0; i < kCells; ++i) {
    if (!marked[i]) continue;
    removeBlacksAround(g, i);
    g.cells[i] = 0;
    ++n;
  }
  return n;
}

// The group games clear the first complete group in reading order.
int clearFirstGroup(MasterGrid& g, const MasterRules& rules) {
  bool seen[kCells] = {};
  int members[kCells];
  for (int i = 0; i < kCells; ++i) {
    const uint8_t v = g.cells[i];
    // Flooded cells stay seen, so a group too small to clear is not flooded again from another
    // member.
    if (v == 0 || seen[i] || MasterGrid::isBlack(v) || !groupKind(rules.ruleSet, MasterGrid::kindOf(v))) continue;
    unsigned kinds = 0;
    const int n = flood(g, rules.ruleSet, i % kColumns, i / kColumns, seen, members, kinds);
    const bool bothKinds = (kinds & (1u << 4)) && (kinds & (1u << 5));
    // Example: with group size 4 a group of 3 stays. In water five drops of one kind stay too,
    // because both kinds 4 and 5 are needed.
    if (n < rules.groupSize || (rules.ruleSet == RuleSet::water && !bothKinds)) continue;
    for (int k = 0; k < n; ++k) {
      // Only the groups rule set removes black drops beside a cleared group.
      if (rules.ruleSet == RuleSet::groups) removeBlacksAround(g, members[k]);
      g.cells[members[k]] = 0;
    }
    return n;
  }
  return 0;
}

}  // namespace

int MasterGrid::height(int column) const {
  int row = 0;
  while (row < kRows && at(column, row) == 0) ++row;
  return kRows - row;
}

bool MasterGrid::drop(int column, uint8_t c) {
  const int h = height(column);
  if (h >= kRows) return false;
  // The new drop goes in the row just above the column's top drop; a full column is left
  // unchanged.
  cells[cellIndex(column, kRows - 1 - h)] = c;
  return true;
}

int MasterGrid::count() const {
  int n = 0;
  for (uint8_t c : cells) n += c != 0 ? 1 : 0;
  return n;
}

bool MasterGrid::collapse() {
  bool moved = false;
  for (int column = 0; column < kColumns; ++column) {
    int to = kRows - 1;
    // Scanning from the bottom, each drop moves to the lowest free row and the column keeps its
    // order.
    for (int row = kRows - 1; row >= 0; --row) {
      const uint8_t v = at(column, row);
      if (v == 0) continue;
      if (row != to) {
        cells[cellIndex(column, to)] = v;
        cells[cellIndex(column, row)] = 0;
        moved = true;
      }
      --to;
    }
  }
  return moved;
}

int MasterGrid::clearStep(const MasterRules& rules) {
  return rules.ruleSet == RuleSet::pairs ? clearPairs(*this) : clearFirstGroup(*this, rules);
}

ChainResult MasterGrid::resolve(const MasterRules& rules) {
  ChainResult result;
  int chain = 0;
  for (;;) {
    const int n = clearStep(rules);
    if (n == 0) break;
    chain += 1;
    result.steps += 1;
    result.cleared += n;
    if (chain > result.longest) result.longest = chain;
    // Example: chained steps of 4 and then 5 drops give attack 1 × 4 + 2 × 5 = 14 and water 2 + 4
    // = 6.
    result.attack += chain * n;
    result.water += 2 * chain;
    // When nothing falls the next pair is dealt at once, and a group still
    // complete clears as the first step of a new chain.
    if (!collapse()) chain = 0;
  }
  return result;
}
