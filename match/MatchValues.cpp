/*
 * Maps the menu's game type numbers to rule sets and back, and builds the right player's face file
 * name from the mode and ladder level.
 */
#include "match/MatchValues.h"

#include <cstdio>

#include "cpu/Opponents.h"

RuleSet ruleSetForGameType(int32_t gameType) {
  // Indexed by GameType.
  static constexpr RuleSet kPlays[3] = {RuleSet::groups, RuleSet::pairs, RuleSet::water};
  // A stored number out of range, such as a damaged setting, falls back to the groups rule set.
  return gameType >= 0 && gameType <= 2 ? kPlays[gameType] : RuleSet::groups;
}

GameType gameTypeFor(RuleSet ruleSet) {
  switch (ruleSet) {
    case RuleSet::pairs: return GameType::pairs;
    case RuleSet::water: return GameType::water;
    case RuleSet::groups: break;
  }
  return GameType::groups;
}

const char* rightFaceName(int32_t mode, int32_t level) {
  if (mode == twoPlayers) return "data\\gfx\\you2.tga";
  // The name is built in one static buffer, so each call overwrites the text an earlier call
  // returned.
  static char name[32];
  // Past the tenth opponent every level is Master's.
  const int32_t face = level >= kMasterOpponent ? kMasterOpponent : ((level - 1) % 10 + 10) % 10 + 1;
  std::snprintf(name, sizeof name, "data\\gfx\\cpu%d.tga", static_cast<int>(face));
  return name;
}
