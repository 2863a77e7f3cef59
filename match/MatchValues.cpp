#include "match/MatchValues.h"

#include <cstdio>

#include "cpu/Opponents.h"

uint8_t ruleSetForGameType(int32_t gameType) {
  static const uint8_t kRuleSets[3] = {2, 0, 1};
  if (gameType < 0 || gameType > 2) gameType = 0;
  return kRuleSets[gameType];
}

const char* rightFaceName(int32_t mode, int32_t level) {
  if (mode == twoPlayers) return "data\\gfx\\you2.tga";
  static char name[32];
  // Past the tenth opponent every level is Master's.
  const int32_t face = level >= kMasterOpponent ? kMasterOpponent : ((level - 1) % 10 + 10) % 10 + 1;
  std::snprintf(name, sizeof name, "data\\gfx\\cpu%d.tga", static_cast<int>(face));
  return name;
}
