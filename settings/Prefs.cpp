/*
 * Stores the settings and builds a match's rules from a rule set and the player's difficulty and
 * group sizes.
 */
#include "settings/Prefs.h"

Prefs prefs;
int32_t menuGameType = 1;
uint8_t windowed = 1;
uint8_t useGamepad = 0;
uint8_t gamepadEnabled = 0;

MatchRules matchRules(RuleSet ruleSet) {
  MatchRules rules;
  rules.ruleSet = ruleSet;
  rules.difficulty = prefs.difficulty;
  rules.minGroupRuleSet1 = prefs.minGroupRuleSet1;
  rules.minGroupRuleSet2 = prefs.minGroupRuleSet2;
  return rules;
}
