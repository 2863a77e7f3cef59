// The rules a match is played by, chosen before it starts and fixed for its
// whole length: the Boards' rule set and the settings that shape it. The
// Boards and their computer players keep their own copy.
#pragma once

#include <cstdint>

#include "board/RuleSet.h"

struct MatchRules {
  RuleSet ruleSet = RuleSet::pairs;
  int32_t difficulty = 0;        // 0..2
  int32_t minGroupRuleSet1 = 2;  // 2..5, group size of the water game
  int32_t minGroupRuleSet2 = 4;  // 2..5, group size of the colour groups

  // The group size the rule set clears at (0 for the pair game).
  int32_t groupSize() const {
    if (ruleSet == RuleSet::water) return minGroupRuleSet1;
    if (ruleSet == RuleSet::groups) return minGroupRuleSet2;
    return 0;
  }
  // Sets the group size of the rule set played; the pair game has none.
  void setGroupSize(int32_t size) {
    if (ruleSet == RuleSet::water) minGroupRuleSet1 = size;
    if (ruleSet == RuleSet::groups) minGroupRuleSet2 = size;
  }
};
