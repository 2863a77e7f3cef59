// The computer's scratch grid: it drops a pair into a copy of its grid at
// one Placement, lets the chain run under the Board's rule set, measures
// the outcome as a PlacementScore, and compares two scores.
#pragma once

#include <cstdint>

#include "cpu/PlacementScore.h"

constexpr int kSimColumns = 6;
constexpr int kSimRows = 11;
constexpr int kSimCells = kSimColumns * kSimRows;

struct SimCell {
  uint8_t kind = 0;  // 0 = empty
  int32_t colour = 0;
  uint8_t mark = 0;  // visit flag of the floods
};

class SimBoard {
 public:
  // Only kind and colour of the halves matter; waterTarget only in rule set 1.
  PlacementScore simulate(RuleSet ruleSet, int32_t minGroup, const SimCell grid[kSimCells], const SimCell& a,
                          const SimCell& b, int placement, float waterTarget);
  // The rule set 1 danger row set by the last simulation.
  int32_t dangerRow() const { return scratch; }

  SimCell cells[kSimCells];
  SimCell halfA;
  int32_t colA = 0;
  int32_t rowA = 0;
  SimCell halfB;
  int32_t colB = 0;
  int32_t rowB = 0;
  PlacementScore score;  // the working copy
  int32_t scratch = 0;   // blacks cleared (rule sets 0, 2); danger row (1)
  int32_t kind5Count = 0;
  int32_t kind4Count = 0;
  int32_t floodCount = 0;
  int32_t floodMax = 0;
  int32_t minGroup = 0;  // the group size of the simulated rule set

 private:
  // The cells outside markLow_..markHigh_ hold no mark.
  int markLow_ = 0;
  int markHigh_ = kSimCells - 1;

  SimCell& at(int c, int r) { return cells[r * kSimColumns + c]; }
  static bool inside(int c, int r) { return c >= 0 && c < kSimColumns && r >= 0 && r < kSimRows; }
  bool occupied(int c, int r) { return at(c, r).kind != 0; }
  bool isBlack(int c, int r) { return at(c, r).kind == 3 && at(c, r).colour == 5; }
  bool isWaterKind(int c, int r) { return at(c, r).kind == 4 || at(c, r).kind == 5; }

  void dropHalf(RuleSet ruleSet, bool pivot, int column);
  void measureTop();
  void resolveChain(RuleSet ruleSet);
  void collapse();
  void clearMarks();
  void setMark(int c, int r);
  void noteMark(int index);

  int clearStepColours();
  int groupSize(int c, int r);
  bool joinsColour(int c, int r, int32_t q);
  int floodSize(int c, int r, int32_t q);
  void removeGroup(int c, int r, int32_t q);
  int closedSide(int c, int r);
  int closedSides(int c, int r);
  bool isOpen(int c, int r, int32_t q);
  void colourMetrics();

  int clearStepKinds();
  int vScan(int c, int r, uint8_t k, int32_t q);
  bool walled(int c, int r);
  void kindMetrics();

  int clearStepWater();
  bool joinsWater(int c, int r, int32_t q);
  int waterFlood(int c, int r, int32_t q);
  int waterFloodFrom(int c, int r, int32_t q);
  int waterRemove(int c, int r, int32_t q);
  int depthBelow(int c, int r);
  bool isOpenAny(int c, int r, int32_t q);
  int closedAround(int c, int r);
  void waterMetrics();
};
