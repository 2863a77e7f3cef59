/*
 * Plays one menu match through a recording input around the local players, then finishes and keeps
 * its replay before the screen is torn down.
 */
#include "screens/RunMatch.h"

#include "app/ReplayNotice.h"
#include "app/Statics.h"
#include "screens/GameMatchScreen.h"
#include "match/MatchFlow.h"
#include "match/ReplayInput.h"
#include "settings/Prefs.h"
#include "screens/LocalPlayers.h"

void runMatch(int mode, int gameType) {
  GameMatchScreen matchScreen(gameMatch, boardSounds);
  MatchConfig config;
  config.mode = mode;
  config.rules = matchRules(ruleSetForGameType(gameType));
  // A stored scenery of 7 or more falls back to 0 before the config and the replay header copy it.
  if (prefs.scenery >= 7) prefs.scenery = 0;
  config.scenery = prefs.scenery;
  Replay replay = replayHeader(config);
  RecordingInput recorder(localPlayers(), replay);
  MatchFlow flow(gameMatch, matchScreen, recorder);
  flow.setUpMatch(config);
  flow.playMatch();
  recorder.finish(gameMatch);
  keepMatchReplay(replay);
  matchScreen.tearDown();
}
