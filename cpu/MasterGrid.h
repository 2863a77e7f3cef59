// Master's scratch well: a compact copy of a grid (kind and colour of each
// drop) on which pairs are dropped and chains run the way the Board runs
// them, one clearing step at a time, with the chain count of each step.
#pragma once

#include <cstdint>

#include "board/Cell.h"
#include "board/RuleSet.h"

// What a scratch well needs to know of the match's rules.
struct MasterRules {
  RuleSet ruleSet = RuleSet::pairs;
  int32_t groupSize = 4;  // rule sets 1 and 2
  bool attacks = true;    // clears hurt the other Board (not so in the pair game below difficulty 2)
};

// What a run of clearing steps did.
struct ChainResult {
  int32_t steps = 0;     // clearing steps
  int32_t longest = 0;   // highest chain number reached
  int32_t attack = 0;    // black drops and strikes sent: chain × drops, summed
  int32_t water = 0;     // water sent in the water game: 2 × chain, summed
  int32_t cleared = 0;   // coloured drops cleared
};

struct MasterGrid {
  // kind << 3 | colour; 0 is an empty cell.
  uint8_t cells[kCells] = {};

  static uint8_t code(uint8_t kind, int32_t colour) {
    return kind == 0 ? 0 : static_cast<uint8_t>(kind << 3 | (colour & 7));
  }
  static uint8_t kindOf(uint8_t c) { return c >> 3; }
  static uint8_t colourOf(uint8_t c) { return c & 7; }
  static bool isBlack(uint8_t c) { return c == (kBlackKind << 3 | kBlackColour); }

  uint8_t at(int column, int row) const { return cells[cellIndex(column, row)]; }
  // Rows filled from the bottom (the grid is settled: nothing hangs).
  int height(int column) const;
  // Drops a drop onto a column; false when the column is full.
  bool drop(int column, uint8_t c);
  int count() const;
  // Runs every clearing step until the well is still.
  ChainResult resolve(const MasterRules& rules);
  // One clearing step; returns the drops it cleared (0: nothing clears).
  int clearStep(const MasterRules& rules);
  // Lets every drop fall; true when one moved.
  bool collapse();
};
