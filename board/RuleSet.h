// The three rule sets a Board plays by. Their numbers are stored in the
// settings, replays and online packets, so they never change.
#pragma once

#include <cstdint>

enum class RuleSet : uint8_t {
  pairs = 0,   // touching pairs of one colour and different kind clear
  water = 1,   // the water game: same-colour groups of the group size holding both kinds
  groups = 2,  // same-colour groups of the group size
};

constexpr RuleSet kRuleSets[] = {RuleSet::pairs, RuleSet::water, RuleSet::groups};

constexpr int ruleSetNumber(RuleSet ruleSet) { return static_cast<int>(ruleSet); }
