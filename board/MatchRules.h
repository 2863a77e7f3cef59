// The rules a match is played by, chosen before it starts and fixed for its
// whole length: the Boards' rule set and the settings that shape it. The
// Boards and their computer players keep their own copy.
#pragma once

#include <cstdint>

struct MatchRules {
  uint8_t ruleSet = 0;           // the Boards' rule set 0, 1 or 2
  int32_t difficulty = 0;        // 0..2
  int32_t minGroupRuleSet1 = 2;  // 2..5, group size of the water game
  int32_t minGroupRuleSet2 = 4;  // 2..5, group size of the colour groups

  // The group size the rule set clears at (0 for the pair game).
  int32_t groupSize() const {
    if (ruleSet == 1) return minGroupRuleSet1;
    if (ruleSet == 2) return minGroupRuleSet2;
    return 0;
  }
};
