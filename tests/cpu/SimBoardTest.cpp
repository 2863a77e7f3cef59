#include <algorithm>

#include <gtest/gtest.h>

#include "cpu/Placement.h"
#include "cpu/SimBoard.h"
#include "board/MatchRules.h"
#include "tests/cpu/SimGrid.h"

namespace {

class SimBoardTest : public ::testing::Test {
 protected:
  void SetUp() override {
  }

  PlacementScore run(RuleSet ruleSet, const SimGrid& grid, char a, char b, int p,
                     float waterTarget = 100.0f) {
    MatchRules rules = groupRules;
    rules.ruleSet = ruleSet;
    return sim.simulate(ruleSet, rules.groupSize(), grid.cells, simCell(a), simCell(b), p, waterTarget);
  }

  SimBoard sim;
  MatchRules groupRules{RuleSet::pairs, 0, 2, 4};
};

TEST_F(SimBoardTest, PlacementTableAndDropOrder) {
  struct Case {
    int p;
    int colA, rowA, colB, rowB;
    int16_t orientation;
    int pivotColumn;
  };
  // Onto an empty grid: the half dropped first lands on the floor.
  const Case cases[] = {
      {0, 0, 9, 0, 10, 3, 0},   {5, 5, 9, 5, 10, 3, 5},   {6, 0, 10, 1, 10, 4, 0},
      {10, 4, 10, 5, 10, 4, 4}, {11, 0, 10, 0, 9, 1, 0},  {16, 5, 10, 5, 9, 1, 5},
      {17, 1, 10, 0, 10, 2, 1}, {21, 5, 10, 4, 10, 2, 5},
  };
  const SimGrid empty({});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.p);
    const PlacementScore s = run(RuleSet::groups, empty, 'k', 'l', c.p);
    EXPECT_EQ(s.valid, 1);
    EXPECT_EQ(sim.colA, c.colA);
    EXPECT_EQ(sim.rowA, c.rowA);
    EXPECT_EQ(sim.colB, c.colB);
    EXPECT_EQ(sim.rowB, c.rowB);
    EXPECT_EQ(s.landRow, 10);
    EXPECT_EQ(placement(c.p).orientation, c.orientation);
    EXPECT_EQ(placement(c.p).pivotColumn, c.pivotColumn);
  }
  // Every placement keeps both halves on the grid.
  for (int p = 0; p < kPlacements; ++p) {
    const Placement where = placement(p);
    EXPECT_GE(std::min(where.firstColumn, where.thenColumn), 0);
    EXPECT_LE(std::max(where.firstColumn, where.thenColumn), 5);
  }
}

TEST_F(SimBoardTest, OverflowInColoursAndKinds) {
  for (const RuleSet ruleSet : {RuleSet::pairs, RuleSet::groups}) {
    SCOPED_TRACE(ruleSetNumber(ruleSet));
    // Alternating colours, so that no column ever clears.
    auto column = [](int rows) {
      std::vector<std::string> out;
      for (int i = 0; i < rows; ++i) out.push_back(i % 2 ? "k....." : "l.....");
      return out;
    };
    const std::vector<std::string> full = column(11);
    const std::vector<std::string> nearlyFull = column(9);
    const std::vector<std::string> roomForTwo = column(8);
    // A full column refuses the half: nothing is placed.
    PlacementScore s = run(ruleSet, SimGrid(full), 'm', 'n', 11);
    EXPECT_EQ(s.valid, 0);
    EXPECT_EQ(s.overflow, 1);
    EXPECT_EQ(simRows(sim, 11)[0], "l.....");
    // A half landing in row 0 is placed, but the placement does not fit.
    s = run(ruleSet, SimGrid(nearlyFull), 'm', 'n', 11);
    EXPECT_EQ(s.valid, 0);
    EXPECT_EQ(sim.rowB, 0);
    EXPECT_EQ(simRows(sim, 11)[0], "n.....");
    s = run(ruleSet, SimGrid(roomForTwo), 'm', 'n', 11);
    EXPECT_EQ(s.valid, 1);
    EXPECT_EQ(s.topRow, 1);
    EXPECT_EQ(s.peakRow, 1);
    // A drop in the top row elsewhere overflows through the height test.
    std::vector<std::string> tall(11, "......");
    tall[0] = ".....m";
    s = run(ruleSet, SimGrid(tall), 'k', 'l', 11);
    EXPECT_EQ(s.valid, 0);
    EXPECT_EQ(s.topRow, 0);
  }
}

TEST_F(SimBoardTest, WaterRowsAndDangerRow) {
  const struct {
    float target;
    int waterRows, dangerRow;
  } cases[] = {{100.0f, 0, 2}, {50.0f, 3, 5}, {10.0f, 7, 9}, {120.0f, 0, 2}, {-40.0f, 10, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    const PlacementScore s = run(RuleSet::water, SimGrid({}), 'p', 'v', 11, c.target);
    EXPECT_EQ(s.waterRows, c.waterRows);
    EXPECT_EQ(sim.dangerRow(), c.dangerRow);
  }
  // Under the highest water, the whole well is closed.
  EXPECT_EQ(run(RuleSet::water, SimGrid({}), 'p', 'v', 11, -40.0f).valid, 0);
}

TEST_F(SimBoardTest, WaterOverflowCountsFromTheWaterLine) {
  // Water target 10: rows 0..7 under water, row 8 is the top row.
  const float high = 10.0f;
  PlacementScore s = run(RuleSet::water, SimGrid({}), 'p', 'v', 11, high);
  EXPECT_EQ(s.valid, 1);  // rows 10 and 9
  s = run(RuleSet::water, SimGrid({"r....."}), 'p', 'v', 11, high);
  EXPECT_EQ(s.valid, 0);  // the second half lands in row 8
  EXPECT_EQ(sim.rowB, 8);
  s = run(RuleSet::water, SimGrid({"r.....", "r....."}), 'p', 'v', 11, high);
  EXPECT_EQ(s.valid, 0);  // the pivot lands in row 8, the second half is refused
  EXPECT_EQ(simRows(sim, 4), (std::vector<std::string>{"......", "p.....", "r.....", "r....."}));
  // A drop at or above the top row refuses the half, gaps below or not.
  std::vector<std::string> rows(10, "......");
  rows[0] = "r.....";
  s = run(RuleSet::water, SimGrid(rows), 'p', 'v', 16, 100.0f);
  EXPECT_EQ(s.valid, 1);
  s = run(RuleSet::water, SimGrid(rows), 'p', 'v', 11, 100.0f);
  EXPECT_EQ(s.valid, 0);
  EXPECT_EQ(simRows(sim, 10)[9], "......");
  // Without water a half may land in row 2 but not in row 1.
  s = run(RuleSet::water, SimGrid(std::vector<std::string>(8, "r.....")), 'p', 'v', 11, 100.0f);
  EXPECT_EQ(s.valid, 0);
  s = run(RuleSet::water, SimGrid(std::vector<std::string>(7, "r.....")), 'p', 'v', 11, 100.0f);
  EXPECT_EQ(s.valid, 1);
}

TEST_F(SimBoardTest, TwoStepChainScoresByStep) {
  // The k group clears first; the l drops fall together and clear next.
  const SimGrid grid({".l....", ".l....", ".kl...", ".kll.."});
  const PlacementScore s = run(RuleSet::groups, grid, 'k', 'k', 11);
  EXPECT_EQ(s.valid, 1);
  EXPECT_EQ(s.chainScore, 4 * 1 + 5 * 2);
  EXPECT_EQ(s.topRow, 7);  // the height before the chain stays
  EXPECT_EQ(s.landRow, 10);  // not measured after a chain
  EXPECT_EQ(s.groupHigh, 0);
  EXPECT_EQ(simRows(sim, 4), std::vector<std::string>(4, "......"));
}

TEST_F(SimBoardTest, BlacksBreakBesideAClearedGroupButNeverGroup) {
  const SimGrid grid({"....##", "kk#.##"});
  const PlacementScore s = run(RuleSet::groups, grid, 'k', 'k', 11);
  EXPECT_EQ(s.chainScore, 4);
  EXPECT_EQ(s.blacksCleared, 1);
  EXPECT_EQ(simRows(sim, 3), (std::vector<std::string>{"......", "....##", "....##"}));
}

TEST_F(SimBoardTest, KindsClearOnlyWithADifferentKind) {
  struct Case {
    const char* bottom;
    char a;
    int chainScore, blacksCleared;
  } cases[] = {
      {"a.....", 'a', 0, 0},  // same colour, same kind: stays
      {"a.....", 'f', 2, 0},  // same colour, other kind: clears
      {"a#....", 'f', 2, 1},  // and breaks the black beside it
      {"b.....", 'f', 0, 0},  // other colour
      {"##....", '#', 0, 0},  // blacks never clear each other
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bottom + std::string(1, c.a));
    const PlacementScore s = run(RuleSet::pairs, SimGrid({c.bottom}), c.a, 'c', 11);
    EXPECT_EQ(s.chainScore, c.chainScore);
    EXPECT_EQ(s.blacksCleared, c.blacksCleared);
  }
}

TEST_F(SimBoardTest, WaterGroupsNeedBothKinds) {
  // Seven kind-4 drops of one colour stay; one kind-5 drop clears them all.
  EXPECT_EQ(run(RuleSet::water, SimGrid({"ppppp."}), 'p', 'p', 16).chainScore, 0);
  EXPECT_EQ(run(RuleSet::water, SimGrid({"ppppp."}), 'u', 'p', 16).chainScore, 7);
  EXPECT_EQ(run(RuleSet::water, SimGrid({"uuuuu."}), 'u', 'u', 16).chainScore, 0);
  groupRules.minGroupRuleSet1 = 8;
  EXPECT_EQ(run(RuleSet::water, SimGrid({"ppppp."}), 'u', 'p', 16).chainScore, 0);
}

TEST_F(SimBoardTest, TouchingHalvesOfOneColourFormOneGroup) {
  PlacementScore s = run(RuleSet::groups, SimGrid({}), 'k', 'k', 11);
  EXPECT_EQ(s.groupHigh, 2);
  EXPECT_EQ(s.groupLow, 0);
  groupRules.minGroupRuleSet1 = 3;
  s = run(RuleSet::water, SimGrid({}), 'p', 'u', 11);
  EXPECT_EQ(s.chainScore, 0);
  EXPECT_EQ(s.groupHigh, 2);
  EXPECT_EQ(s.groupLow, 0);
  EXPECT_EQ(s.loneA, 0);
  EXPECT_EQ(s.loneB, 0);
  EXPECT_EQ(s.mixedHigh, 0);  // besides the pivot, the group holds only kind 5
  EXPECT_EQ(s.mixedLow, 0);
}

TEST_F(SimBoardTest, ColourMetrics) {
  // A lands on l in column 0 beside m; B in column 1 on top of m.
  const SimGrid grid({"km....", "lm...."});
  const PlacementScore s = run(RuleSet::groups, grid, 'l', 'm', 6);
  EXPECT_EQ(sim.rowA, 8);
  EXPECT_EQ(sim.rowB, 8);
  EXPECT_EQ(s.groupHigh, 3);  // m m m
  EXPECT_EQ(s.groupLow, 1);
  // A: below k is walled in (closed), left is outside, right is B (open).
  // B: below is the m column (open), left is A (open), right is empty.
  EXPECT_EQ(s.closedHigh, 1);
  EXPECT_EQ(s.closedLow, 1);  // an empty neighbour counts as closed
  EXPECT_EQ(s.landRow, 8);
}

TEST_F(SimBoardTest, WaterMetrics) {
  groupRules.minGroupRuleSet1 = 3;
  // The kind 5 pivot sits on a drop of another colour, one row above a
  // kind 4 drop of its own colour; the second half lands beside that one.
  const PlacementScore s = run(RuleSet::water, SimGrid({"q.....", "p....."}), 'u', 'r', 6);
  EXPECT_EQ(sim.rowA, 8);
  EXPECT_EQ(sim.rowB, 10);
  EXPECT_EQ(s.chainScore, 0);
  EXPECT_EQ(s.groupHigh, 1);
  EXPECT_EQ(s.groupLow, 1);
  EXPECT_EQ(s.loneA, 1);
  EXPECT_EQ(s.loneB, 1);
  EXPECT_EQ(s.mixedHigh, 0);
  EXPECT_EQ(s.depthA, 1);   // one drop between it and its colour
  EXPECT_EQ(s.depthB, 11);  // nothing below
  // The p beside B is shut in by B, q and the walls: closed.
  EXPECT_EQ(s.closedHigh, 1);
  EXPECT_EQ(s.closedLow, 0);
  EXPECT_EQ(s.neighbourGroupHigh, 1);
  EXPECT_EQ(s.neighbourGroupLow, 1);
  EXPECT_EQ(s.landRow, 10);
}

TEST_F(SimBoardTest, KindMetrics) {
  // The pivot completes a V of kind 1, colour 0 around the empty (1, 9).
  PlacementScore s = run(RuleSet::pairs, SimGrid({"a.....", "bad..."}), 'a', 'c', 8);
  EXPECT_EQ(sim.colA, 2);
  EXPECT_EQ(sim.rowA, 9);
  EXPECT_EQ(sim.colB, 3);
  EXPECT_EQ(sim.rowB, 10);
  EXPECT_EQ(s.vCount, 1);
  // A: anchor (0,9) 3 drops, open middle: 6; (1,8) 1 drop, open: 2;
  // (2,9) 1 drop, open: 2. B: (1,10) 1, middle occupied: 1; (2,9) 1, open:
  // 2; (3,10) 1, open: 2.
  EXPECT_EQ(s.vScore, 6 + 2 + 2 + 1 + 2 + 2);
  EXPECT_EQ(s.walledCount, 0);
  // A half between two drops of one kind and colour, on one of them, is walled.
  s = run(RuleSet::pairs, SimGrid({"d.d...", "dddd.."}), 'a', 'b', 17);
  EXPECT_EQ(sim.colB, 0);
  EXPECT_EQ(sim.colA, 1);
  EXPECT_EQ(s.walledCount, 1);
}

}  // namespace
