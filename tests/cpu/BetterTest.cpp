/*
 * Tests better(ruleSet, candidate, best, dangerRow), the comparison that decides whether a
 * placement's PlacementScore should replace the best found so far. Each case starts both scores
 * from quiet(), applies one edit to each, and expects a fixed answer, so a case shows which key
 * decides once earlier keys tie. Equal scores give false in every rule set, so a candidate must
 * beat the best to replace it. The colour-group, matching-kind and water rule sets each get their
 * own ordered cases, and a last test runs SimBoard over every placement and picks with the same
 * comparison, to check that a clearing placement wins.
 */
#include <gtest/gtest.h>

#include <functional>

#include "cpu/Placement.h"
#include "cpu/PlacementScore.h"
#include "cpu/SimBoard.h"
#include "settings/Prefs.h"
#include "tests/cpu/SimGrid.h"

namespace {

using Edit = std::function<void(PlacementScore&)>;

// A quiet score: fits, no chain, no lone half.
PlacementScore quiet() {
  // A valid score with no chain, no lone halves and both groups at 2; its topRow 8 sits below the
  // default danger row 5, so edits that raise the stack can bring a score into danger.
  PlacementScore s;
  s.valid = 1;
  s.topRow = s.peakRow = 8;
  s.landRow = 9;
  s.groupHigh = s.groupLow = 2;
  s.loneA = s.loneB = 0;
  return s;
}

// candidate and best are edits applied on top of quiet(); expected is the answer for
// better(candidate, best).
struct Case {
  const char* what;
  Edit candidate;
  Edit best;
  bool expected;
};

// The danger row defaults to 5; the water test at the end passes other values to show the row
// changes the answer.
void check(RuleSet ruleSet, const std::vector<Case>& cases, int32_t dangerRow = 5) {
  for (const Case& c : cases) {
    PlacementScore candidate = quiet();
    PlacementScore best = quiet();
    c.candidate(candidate);
    c.best(best);
    EXPECT_EQ(better(ruleSet, candidate, best, dangerRow), c.expected) << c.what;
  }
}

// Leaves quiet() as it is, so cases with same on one side compare against a plain fit.
const Edit same = [](PlacementScore&) {};
// The large chain score shows overflow outranks chains: an overflowing score loses even with chain
// 99 against a score with no chain.
void overflow(PlacementScore& s) {
  s.overflow = 1;
  s.valid = 0;
  s.chainScore = 99;
}

TEST(BetterTest, OverflowComesFirstInEveryRuleSet) {
  // The same four answers hold in each rule set: overflow is tested before any rule-set key.
  for (const RuleSet ruleSet : kRuleSets) {
    check(ruleSet, {{"both overflow", overflow, overflow, false},
                    {"only the best overflows", same, overflow, true},
                    {"only the candidate overflows", overflow, same, false},
                    {"all equal", same, same, false}});
  }
}

TEST(BetterTest, ColourGroups) {
  auto chain = [](int n) { return [n](PlacementScore& s) { s.chainScore = n; }; };
  // Example: in "chain, lower stack" both chains are 4 and the candidate's topRow is 9 against 8,
  // so the candidate wins; a larger topRow counts as the lower stack.
  check(RuleSet::groups, {
      {"larger chain", chain(5), chain(3), true},
      {"smaller chain", chain(3), chain(5), false},
      {"a chain against none", same, chain(4), false},
      {"chain, lower stack", [](auto& s) { s.chainScore = 4; s.topRow = 9; }, chain(4), true},
      {"chain, fewer closed", [](auto& s) { s.chainScore = 4; s.closedHigh = 0; s.landRow = 1; },
       [](auto& s) { s.chainScore = 4; s.closedHigh = 1; }, true},
      {"chain, lower landing", [](auto& s) { s.chainScore = 4; s.landRow = 10; s.closedLow = 3; },
       chain(4), true},
      {"chain, closed sum", [](auto& s) { s.chainScore = 4; s.closedLow = 1; s.blacksCleared = 5; },
       chain(4), false},
      {"chain, more blacks", [](auto& s) { s.chainScore = 4; s.blacksCleared = 1; }, chain(4), true},
      {"chain, all equal", chain(4), chain(4), false},
      {"out of danger", [](auto& s) { s.topRow = 3; }, [](auto& s) { s.topRow = 2; s.groupHigh = 9; }, true},
      {"in danger", [](auto& s) { s.topRow = 2; s.groupHigh = 9; }, [](auto& s) { s.topRow = 1; }, false},
      {"bigger group, no more closed", [](auto& s) { s.groupHigh = 3; s.topRow = 5; }, same, true},
      {"smaller group, no less closed", [](auto& s) { s.groupHigh = 1; s.topRow = 10; }, same, false},
      {"bigger group but more closed: the sum", [](auto& s) { s.groupHigh = 3; s.closedHigh = 1; },
       same, true},
      {"vote: each wins one, then landing",
       [](auto& s) { s.groupHigh = 3; s.groupLow = 1; s.closedHigh = 0; s.topRow = 7; s.landRow = 10; },
       [](auto& s) { s.closedHigh = 1; }, true},
      {"vote: closed sum decides the point",
       [](auto& s) { s.closedHigh = 1; s.closedLow = 0; },
       [](auto& s) { s.closedHigh = 1; s.closedLow = 1; s.landRow = 10; }, true},
      {"vote: best wins both", [](auto& s) { s.closedHigh = 2; s.topRow = 7; },
       [](auto& s) { s.closedHigh = 1; }, false},
      {"landing row last", [](auto& s) { s.landRow = 10; }, same, true},
  });
}

TEST(BetterTest, MatchingKinds) {
  auto top = [](int row) { return [row](PlacementScore& s) { s.topRow = row; }; };
  // Example: "larger chain" gives the candidate chain 2 with topRow 1 against no chain at topRow
  // 8, and it still wins, so in this rule set any chain outranks height.
  check(RuleSet::pairs, {
      {"larger chain", [](auto& s) { s.chainScore = 2; s.topRow = 1; }, same, true},
      {"chain, lower stack", [](auto& s) { s.chainScore = 2; s.topRow = 9; },
       [](auto& s) { s.chainScore = 2; s.blacksCleared = 3; }, true},
      {"chain, more blacks", [](auto& s) { s.chainScore = 2; s.blacksCleared = 1; },
       [](auto& s) { s.chainScore = 2; }, true},
      {"chain, all equal", [](auto& s) { s.chainScore = 2; }, [](auto& s) { s.chainScore = 2; }, false},
      {"out of danger", top(4), [](auto& s) { s.topRow = 3; s.vCount = 2; }, true},
      {"into danger", [](auto& s) { s.topRow = 3; s.vCount = 2; }, top(4), false},
      {"both in danger: on to the shapes", [](auto& s) { s.topRow = 2; s.vCount = 1; }, top(3), true},
      {"more V", [](auto& s) { s.vCount = 1; s.walledCount = 2; }, same, true},
      {"fewer V", same, [](auto& s) { s.vCount = 1; }, false},
      {"more V score", [](auto& s) { s.vScore = 5; }, [](auto& s) { s.vScore = 4; }, true},
      {"less walled", [](auto& s) { s.topRow = 5; }, [](auto& s) { s.walledCount = 1; }, true},
      {"more walled", [](auto& s) { s.walledCount = 1; s.topRow = 10; }, same, false},
      {"lower stack", top(9), same, true},
      {"lower landing", [](auto& s) { s.landRow = 10; }, same, true},
  });
}

TEST(BetterTest, WaterGroups) {
  // group sets the sizes the two halves end up in, high half first.
  auto group = [](int g, int h) { return [g, h](PlacementScore& s) { s.groupHigh = g; s.groupLow = h; }; };
  // A score in which the second half stays lone, with a group of 2 and a group of 1; the depths
  // are what the lone-half cases compare.
  auto lone = [](int depthA, int depthB) {
    return [depthA, depthB](PlacementScore& s) {
      s.groupHigh = 2;
      s.groupLow = 1;
      s.loneB = 1;
      s.depthA = depthA;
      s.depthB = depthB;
    };
  };
  // The case order follows the keys in turn: chain, danger row, joined halves, group count and
  // size, lone halves and their depth, then neighbour group, landing, mixing, height and the
  // closed sum.
  check(RuleSet::water, {
      {"larger chain", [](auto& s) { s.chainScore = 5; }, [](auto& s) { s.chainScore = 4; }, true},
      {"chain, higher stack", [](auto& s) { s.chainScore = 4; s.topRow = 7; },
       [](auto& s) { s.chainScore = 4; }, false},
      {"above the danger row", [](auto& s) { s.topRow = 6; s.groupHigh = 1; }, [](auto& s) { s.topRow = 5; }, true},
      {"at the danger row", [](auto& s) { s.topRow = 5; s.groupHigh = 9; }, [](auto& s) { s.topRow = 6; }, false},
      {"candidate joined its halves", group(3, 0), same, true},
      {"best joined its halves", same, group(3, 0), false},
      {"both joined: bigger group", group(3, 0), group(2, 0), true},
      {"both joined: smaller neighbour group",
       [](auto& s) { s.groupLow = 0; s.neighbourGroupHigh = 1; s.topRow = 6; },
       [](auto& s) { s.groupLow = 0; s.neighbourGroupHigh = 2; }, true},
      {"both joined: lower landing", [](auto& s) { s.groupLow = 0; s.landRow = 10; },
       [](auto& s) { s.groupLow = 0; s.neighbourGroupLow = 1; }, true},
      {"both joined: mixed groups", [](auto& s) { s.groupLow = 0; s.mixedHigh = 1; },
       [](auto& s) { s.groupLow = 0; s.closedHigh = 5; }, true},
      {"two groups against one", group(2, 2), group(3, 1), true},
      {"one group against two", group(5, 1), group(2, 2), false},
      {"a group against singles", group(2, 1), group(1, 1), true},
      {"singles against a group", group(1, 1), group(2, 1), false},
      {"bigger group", group(3, 2), group(2, 2), true},
      {"lone candidate, best not", lone(3, 11), group(2, 1), true},
      {"best lone, candidate not", group(2, 1), lone(0, 0), false},
      {"shallower lone half", lone(1, 11), lone(2, 11), true},
      {"depth is the shallower half", lone(1, 11), lone(2, 0), false},
      {"same depth, smaller sum", lone(1, 2), lone(1, 3), true},
      {"deeper sum", lone(1, 4), lone(1, 3), false},
      {"then the neighbour group", [](auto& s) { s.neighbourGroupHigh = 0; s.topRow = 6; },
       [](auto& s) { s.neighbourGroupHigh = 1; }, true},
      {"then landing", [](auto& s) { s.landRow = 8; }, same, false},
      {"then mixing", [](auto& s) { s.mixedLow = 1; s.topRow = 6; }, same, true},
      {"then height", [](auto& s) { s.topRow = 9; s.closedLow = 4; }, same, true},
      {"then the closed sum", [](auto& s) { s.closedLow = 1; }, same, false},
      {"closed sum lower", same, [](auto& s) { s.closedHigh = 1; }, true},
      // Two single drops skip straight to the last tests: height before the
      // neighbour group.
      {"singles: height first",
       [](auto& s) { s.groupHigh = s.groupLow = 1; s.neighbourGroupHigh = 0; s.topRow = 7; },
       [](auto& s) { s.groupHigh = s.groupLow = 1; s.neighbourGroupHigh = 3; }, false},
      {"singles: lone tests still apply",
       [](auto& s) { s.groupHigh = s.groupLow = 1; s.loneA = 1; s.topRow = 7; },
       [](auto& s) { s.groupHigh = s.groupLow = 1; }, true},
  });
  // The danger row comes from the water.
  PlacementScore c = quiet();
  PlacementScore b = quiet();
  c.topRow = 8;
  b.topRow = 7;
  b.groupHigh = 9;
  // With danger row 7 the best's topRow 7 counts as in danger, so the candidate at 8 wins despite
  // the best's group of 9; with danger row 2 neither is in danger and the bigger group decides.
  EXPECT_TRUE(better(RuleSet::water, c, b, 7));
  EXPECT_FALSE(better(RuleSet::water, c, b, 2));
}

// The score of the placement the comparison picks, without chances.
PlacementScore bestScore(RuleSet ruleSet, const SimGrid& grid, char a, char b, int32_t groupSize) {
  SimBoard sim;
  PlacementScore scores[kPlacements];
  // Every placement is simulated from the same grid and pair, so scores are indexed by placement
  // number.
  for (int p = 0; p < kPlacements; ++p)
    scores[p] = sim.simulate(ruleSet, groupSize, grid.cells, simCell(a), simCell(b), p, 100.0f);
  // The first valid placement becomes chosen, and a later one replaces it only if better returns
  // true, so on a tie the lower placement number is kept.
  int chosen = -1;
  for (int p = 0; p < kPlacements; ++p) {
    if (!scores[p].valid) continue;
    if (chosen < 0 || better(ruleSet, scores[p], scores[chosen], sim.dangerRow())) chosen = p;
  }
  return scores[chosen];
}

TEST(BetterTest, SearchFindsTheClearingPlacement) {
  // Three k in the corner wait for the k half.
  EXPECT_EQ(bestScore(RuleSet::groups, SimGrid({"l.....", "kkk..."}), 'm', 'k', 4).chainScore, 4);
  // Kind 1 colour 0 clears with the kind 2 colour 0 half.
  EXPECT_EQ(bestScore(RuleSet::pairs, SimGrid({"....a."}), 'b', 'f', 0).chainScore, 2);
  // Two kind 4 drops wait for a kind 5 of their colour.
  EXPECT_EQ(bestScore(RuleSet::water, SimGrid({"pp...."}), 'r', 'u', 3).chainScore, 3);
}

}  // namespace
