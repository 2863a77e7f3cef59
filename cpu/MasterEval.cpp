/*
 * placementValue drops the searched pair at one placement on a copy of the base well and resolves
 * the chains it fires. It then tries each placement of the next pair on what is left and keeps the
 * best. evaluate scores a settled well from its potential, colour links and a height penalty.
 * fireValue scores a fired chain against fireThreshold, which falls when the rival is short of
 * room, a rival chain is settling or our own stack is high.
 */
#include "cpu/MasterEval.h"

#include <algorithm>
#include <cstdint>

#include "cpu/Placement.h"

namespace {

constexpr int kSpawnColumn = 3;
// A chain worth firing at once, by rule set, when nothing calls for less.
constexpr int32_t kBigChain[3] = {24, 20, 36};

int maxHeight(const MasterGrid& g) {
  int h = 0;
  for (int c = 0; c < kColumns; ++c) h = std::max(h, g.height(c));
  return h;
}

// The spawn column is held to a stricter limit: it may not even reach usableRows.
bool tooHigh(const MasterGrid& g, int usableRows) {
  for (int c = 0; c < kColumns; ++c)
    if (g.height(c) > usableRows) return true;
  return g.height(kSpawnColumn) >= usableRows;
}

int32_t fireValue(const ChainResult& r, const MasterRules& rules, int32_t fireAt) {
  if (r.steps == 0) return 0;
  if (!rules.attacks) return r.cleared * 60;
  const int32_t damage = chainDamage(r, rules);
  // Example: fireAt 20 and damage 24 give 102400, while damage 12 gives only 24, so reaching the
  // threshold outweighs any damage below it.
  if (damage >= fireAt) return 100000 + damage * 100;
  return damage * 2;
}

// The pair can travel from the spawn column to the placement's columns.
bool pathClear(const MasterGrid& g, int placement, int usableRows) {
  const Placement p = ::placement(placement);
  const int lo = std::min({kSpawnColumn, p.firstColumn, p.thenColumn});
  const int hi = std::max({kSpawnColumn, p.firstColumn, p.thenColumn});
  // With 12 usable rows, a column of height 11 anywhere between the spawn column and the target
  // columns blocks the path.
  for (int c = lo; c <= hi; ++c)
    if (g.height(c) > usableRows - 2) return false;
  return true;
}

bool samePair(const uint8_t pair[2]) { return pair[0] == pair[1]; }

}  // namespace

int32_t chainDamage(const ChainResult& r, const MasterRules& rules) {
  return rules.ruleSet == RuleSet::water ? r.water : r.attack;
}

int32_t fireThreshold(const MasterGrid& own, const MasterWatch& w, const MasterRules& rules) {
  if (!rules.attacks) return INT32_MAX;
  int32_t fireAt = kBigChain[ruleSetNumber(rules.ruleSet)];
  // A rival with little room left falls to a smaller chain.
  const int rivalTop = maxHeight(w.rival);
  if (rules.ruleSet == RuleSet::water) {
    // About thirteen water units lift a stack by one row.
    fireAt = std::min(fireAt, std::max(4, (w.rivalRows - rivalTop) * 13));
  } else {
    int room = 0;
    // room adds up each rival column's free cells up to rivalRows.
    for (int c = 0; c < kColumns; ++c) room += std::max(0, w.rivalRows - w.rival.height(c));
    fireAt = std::min(fireAt, std::max(8, room));
  }
  // A chain on its way from the rival: fire before it buries ours.
  if (w.rivalBusy) {
    MasterGrid rival = w.rival;
    // The rival's well is settled and resolved on a copy to judge the chain on its way.
    rival.collapse();
    if (chainDamage(rival.resolve(rules), rules) >= 8) fireAt = std::min(fireAt, 8);
  }
  // Our own stack near the top: anything that clears will do.
  if (maxHeight(own) >= w.usableRows - 2) fireAt = std::min(fireAt, 4);
  return fireAt;
}

int32_t potential(const MasterGrid& g, const MasterRules& rules, int usableRows, int32_t* longest) {
  int32_t best = 0;
  int32_t bestLongest = 0;
  for (int c = 0; c < kColumns; ++c) {
    const int h = g.height(c);
    if (h >= usableRows) continue;
    // Row 0 is the top, so the landing cell is row kRows - 1 - h, and its neighbours are left,
    // right and below.
    const int row = kRows - 1 - h;
    // Only drops of a colour the landing cell touches can set anything off.
    uint8_t tried[6] = {};  // three neighbours, two kinds each
    int triedCount = 0;
    const int around[3][2] = {{c - 1, row}, {c + 1, row}, {c, row + 1}};
    for (const auto& a : around) {
      if (!insideGrid(a[0], a[1])) continue;
      const uint8_t v = g.at(a[0], a[1]);
      if (v == 0 || MasterGrid::isBlack(v)) continue;
      uint8_t candidates[2];
      int n = 0;
      const uint8_t colour = MasterGrid::colourOf(v);
      // The drop tried is one that could clear with that neighbour. In the pairs game it is kind 2
      // for a kind 1 neighbour and kind 1 otherwise, in the neighbour's colour. In water it is
      // either group kind of that colour, and otherwise it is the same drop.
      if (rules.ruleSet == RuleSet::pairs) {
        candidates[n++] = MasterGrid::code(MasterGrid::kindOf(v) == 1 ? 2 : 1, colour);
      } else if (rules.ruleSet == RuleSet::water) {
        candidates[n++] = MasterGrid::code(4, colour);
        candidates[n++] = MasterGrid::code(5, colour);
      } else {
        candidates[n++] = v;
      }
      for (int k = 0; k < n; ++k) {
        const uint8_t drop = candidates[k];
        if (std::find(tried, tried + triedCount, drop) != tried + triedCount) continue;
        tried[triedCount++] = drop;
        MasterGrid trial = g;
        // Drops are stacked until the first one that fires, and each extra drop costs 6. Example:
        // group size 4 allows 3 drops; damage 10 and longest 2 after two drops score 10 + 8 - 6 =
        // 12.
        const int most = rules.ruleSet == RuleSet::groups ? std::min(3, rules.groupSize - 1) : 2;
        for (int added = 1; added <= most && trial.height(c) < usableRows; ++added) {
          trial.drop(c, drop);
          MasterGrid fired = trial;
          const ChainResult r = fired.resolve(rules);
          if (r.steps == 0) continue;
          const int32_t value = chainDamage(r, rules) + 4 * r.longest - 6 * (added - 1);
          if (value > best) {
            best = value;
            bestLongest = r.longest;
          }
          break;
        }
      }
    }
  }
  if (longest != nullptr) *longest = bestLongest;
  return best;
}

int32_t evaluate(const MasterGrid& g, const MasterRules& rules, int usableRows) {
  int32_t penalty = 0;
  for (int c = 0; c < kColumns; ++c) {
    // Example: with 12 usable rows a column of height 10 is 2 over and costs 2 × 2 × 60 = 240.
    const int over = g.height(c) - (usableRows - 4);
    if (over > 0) penalty += over * over * 60;
  }
  if (g.height(kSpawnColumn) >= usableRows - 1) penalty += 20000;
  if (g.height(kSpawnColumn - 1) >= usableRows || g.height(kSpawnColumn + 1) >= usableRows) penalty += 3000;
  int32_t links = 0;
  // Links count same-colour neighbours to the right and below; the pairs game, which clears unlike
  // kinds, does not count them.
  if (rules.ruleSet != RuleSet::pairs) {
    for (int i = 0; i < kCells; ++i) {
      const uint8_t v = g.cells[i];
      if (v == 0 || MasterGrid::isBlack(v)) continue;
      const int c = i % kColumns;
      if (c + 1 < kColumns && MasterGrid::colourOf(g.cells[i + 1]) == MasterGrid::colourOf(v) && g.cells[i + 1] != 0)
        ++links;
      if (i + kColumns < kCells && MasterGrid::colourOf(g.cells[i + kColumns]) == MasterGrid::colourOf(v) &&
          g.cells[i + kColumns] != 0)
        ++links;
    }
  }
  // Clears that hurt nobody only buy room: the fewer drops the better.
  if (!rules.attacks) return potential(g, rules, usableRows) * 3 - g.count() * 40 - penalty;
  return potential(g, rules, usableRows) * 10 + links * 3 - penalty;
}

bool placePair(MasterGrid& g, const uint8_t pair[2], int placement) {
  const Placement p = ::placement(placement);
  // secondFirst decides which half lands first; in a single column the first lands below the
  // other.
  const uint8_t first = p.secondFirst ? pair[1] : pair[0];
  const uint8_t then = p.secondFirst ? pair[0] : pair[1];
  return g.drop(p.firstColumn, first) && g.drop(p.thenColumn, then);
}

int32_t placementValue(const MasterState& m, const MasterRules& rules, int placement) {
  // Turning a pair of two equal drops end over end changes nothing.
  if (samePair(m.pair) && placement < kFirstUprightPlacement) return kLosing;
  MasterGrid g = m.base;
  if (!placePair(g, m.pair, placement)) return kLosing;
  const ChainResult now = g.resolve(rules);
  if (tooHigh(g, m.usableRows)) return kLosing;
  const int32_t fired = fireValue(now, rules, m.fireAt);
  // A next code of 0 means no next pair is known, so only this pair counts.
  if (m.next[0] == 0) return fired + evaluate(g, rules, m.usableRows);
  int32_t best = kLosing;
  for (int q = samePair(m.next) ? kFirstUprightPlacement : 0; q < kPlacements; ++q) {
    if (!pathClear(g, q, m.usableRows)) continue;
    MasterGrid after = g;
    if (!placePair(after, m.next, q)) continue;
    const ChainResult later = after.resolve(rules);
    if (tooHigh(after, m.usableRows)) continue;
    // The next pair's chain counts 9/10: a fire value of 50 adds 45.
    best = std::max(best, fireValue(later, rules, m.fireAt) * 9 / 10 + evaluate(after, rules, m.usableRows));
  }
  // When the next pair fits nowhere, the placement costs 500000 rather than scoring kLosing.
  if (best == kLosing) return fired + evaluate(g, rules, m.usableRows) - 500000;
  return fired + best;
}
