/*
 * Plays one local match while recording it: a replay header from the config, a RecordingInput
 * around the local players, the whole match through the flow, then the replay is kept and the
 * screen torn down.
 */
#include "match/RunMatch.h"

#include "app/ReplayNotice.h"
#include "app/Statics.h"
#include "match/GameMatchScreen.h"
#include "match/MatchFlow.h"
#include "match/ReplayInput.h"

void runMatch(int mode, int gameType) {
  GameMatchScreen matchScreen(leftBoard, rightBoard);
  MatchConfig config;
  config.mode = mode;
  config.ruleSet = ruleSetForGameType(gameType);
  Replay replay = replayHeader(config);
  RecordingInput recorder(localPlayers(), replay);
  MatchFlow flow(leftBoard, rightBoard, pieceQueue, matchScreen, recorder);
  flow.setUpMatch(config);
  flow.playMatch();
  recorder.finish();
  keepMatchReplay(replay);
  matchScreen.tearDown();
}
