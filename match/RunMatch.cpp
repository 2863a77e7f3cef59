#include "match/RunMatch.h"

#include "app/Statics.h"
#include "match/GameMatchScreen.h"
#include "match/MatchFlow.h"

void runMatch(int mode, int gameType) {
  GameMatchScreen matchScreen(leftBoard, rightBoard);
  MatchFlow flow(leftBoard, rightBoard, pieceQueue, matchScreen);
  MatchConfig config;
  config.mode = mode;
  config.ruleSet = ruleSetForGameType(gameType);
  flow.setUpMatch(config);
  flow.playMatch();
  matchScreen.tearDown();
}
