#include "match/MatchValues.h"

int32_t matchMode = vsComputer;
int32_t levelNumber = 1;
int32_t sceneIndex = 0;
uint8_t matchOver = 0;
int32_t roundIndex = 0;

uint8_t ruleSetForGameType(int32_t gameType) {
  static const uint8_t kRuleSets[3] = {2, 0, 1};
  if (gameType < 0 || gameType > 2) gameType = 0;
  return kRuleSets[gameType];
}
