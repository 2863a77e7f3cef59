#include "app/MenuChoice.h"

#include "app/MainMenu.h"
#include "app/MenuSounds.h"
#include "app/OptionsScreen.h"
#include "app/ReplayBrowser.h"
#include "app/ReplayFolder.h"
#include "app/SettingsFiles.h"
#include "settings/Prefs.h"
#include "engine/KScreen.h"
#include "engine/KSystem.h"
#include "screens/RunMatch.h"
#include "settings/Prefs.h"

void dispatchMenuChoice(int code) {
  switch (code) {
    case kDispatchOnePlayer:
    case kDispatchTwoPlayers:
      // The match needs the texture memory; the menu gets its pictures back after.
      freeMenuPictures();
      runMatch(code == kDispatchOnePlayer ? vsComputer : twoPlayers, menuGameType);
      loadMenuPictures();
      break;
    case kDispatchOptions:
      playRolloverSound();
      runOptionsScreen();
      break;
    case kDispatchQuit:
      KScreen::RequestQuit();
      break;
    case kDispatchLastReplay: {
      const std::string path = newestReplay();
      if (path.empty()) {
        ReportNotice("Replay", "No match has been recorded yet: every match played is kept for watching.");
        break;
      }
      playRolloverSound();
      freeMenuPictures();
      watchReplayFile(path);
      loadMenuPictures();
      break;
    }
    case kDispatchReplays:
      playRolloverSound();
      runReplayBrowser();
      break;
    default:
      break;
  }
}
