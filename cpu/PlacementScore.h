// What one simulated placement would leave behind, and the three rule sets'
// ways of telling whether one outcome beats another.
#pragma once

#include <cstdint>

#include "board/RuleSet.h"

struct PlacementScore {
  uint8_t valid = 0;
  int32_t waterRows = 0;  // rows at the top treated as closed (water game)
  uint8_t overflow = 0;
  int32_t peakRow = 10;
  int32_t topRow = 10;
  int32_t chainScore = 0;
  int32_t blacksCleared = 0;
  // The fields from here on are measured only when no chain starts.
  int32_t groupHigh = 0;
  int32_t closedHigh = 0;
  int32_t groupLow = 0;
  int32_t closedLow = 0;
  int32_t vCount = 0;
  int32_t vScore = 0;
  int32_t walledCount = 0;
  int32_t landRow = 10;
  uint8_t mixedHigh = 0;
  uint8_t mixedLow = 0;
  int32_t neighbourGroupHigh = 0;
  int32_t neighbourGroupLow = 0;
  int32_t depthA = 0;
  int32_t depthB = 0;
  uint8_t loneA = 1;
  uint8_t loneB = 1;
};

// True when the candidate is to replace the best score so far. Rule set 1
// compares heights against dangerRow, the row the water makes dangerous.
bool better(RuleSet ruleSet, const PlacementScore& candidate, const PlacementScore& best,
            int32_t dangerRow);
