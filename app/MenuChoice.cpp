/*
 * Starts what a main-menu choice needs beyond the menu itself: a match, the newest recording or
 * the replays screen. For a match or a replay, the stage's pictures are freed first and loaded
 * again afterwards, so the menu gets them back. The replays screen is given the stage itself.
 */
#include "app/MenuChoice.h"

#include "app/MenuSounds.h"
#include "app/ReplayBrowser.h"
#include "app/ReplayFolder.h"
#include "engine/KSystem.h"
#include "screens/RunMatch.h"
#include "settings/Prefs.h"

void dispatchMenuChoice(MenuStage& stage, int code) {
  switch (code) {
    case kDispatchOnePlayer:
    case kDispatchTwoPlayers:
      // The match needs the texture memory; the menu gets its pictures back after.
      stage.freePictures();
      runMatch(code == kDispatchOnePlayer ? vsComputer : twoPlayers, menuGameType);
      stage.loadPictures();
      break;
    case kDispatchLastReplay: {
      const std::string path = newestReplay();
      // With no recording, only a notice is shown: no sound plays and the pictures stay loaded.
      if (path.empty()) {
        ReportNotice("Replay", "No match has been recorded yet: every match played is kept for watching.");
        break;
      }
      playRolloverSound();
      stage.freePictures();
      watchReplayFile(path);
      stage.loadPictures();
      break;
    }
    case kDispatchReplays:
      playRolloverSound();
      runReplayBrowser(stage);
      break;
    default:
      break;
  }
}
