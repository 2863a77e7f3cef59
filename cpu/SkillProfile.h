// How the computer opponent plays at a given moment: its pauses between
// commands and the odds of its blunders, kept choices, held drops and early
// turns. The current opponent imposes most of it through its OpponentRow.
#pragma once

#include <cstdint>

// The twelve values an opponent imposes on every profile.
struct OpponentRow {
  int32_t quickDelayMin;
  int32_t quickDelayMax;
  int32_t longDelayMin;
  int32_t longDelayMax;
  int32_t keepRange;
  int32_t keepLimit;
  int32_t holdDropRange;
  int32_t holdDropLimit;
  int32_t blunderRange;
  int32_t blunderLimit;
  int32_t turnFirstRange;
  int32_t turnFirstLimit;
};

// Opponent 0 plays as 1; 10 and above, and any negative number, as 10.
const OpponentRow& opponentRow(int32_t number);

// Delays are in frames; each (range, limit) pair is a chance test:
// (draw mod range) <= limit, range 0 never, range 1 always.
struct SkillProfile {
  int32_t quickDelayMin;
  int32_t quickDelayMax;  // exclusive; 0 = no pause at all
  int32_t longDelayMin;
  int32_t longDelayMax;   // exclusive
  int32_t longDelayRange;
  int32_t longDelayLimit;
  int32_t keepRange;
  int32_t keepLimit;
  int32_t holdDropRange;
  int32_t holdDropLimit;
  int32_t blunderRange;
  int32_t blunderLimit;
  int32_t turnFirstRange;
  int32_t turnFirstLimit;

  // Both constructors then impose the row of the opponent being faced (1 =
  // the first): only longDelayRange and longDelayLimit keep the values given
  // here. A profile made without an opponent takes opponent 0's row.
  SkillProfile();
  SkillProfile(int32_t opponent, int32_t quickMin, int32_t quickMax, int32_t longMin, int32_t longMax,
               int32_t longRange, int32_t longLimit);
};
