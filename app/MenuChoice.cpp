#include "app/MenuChoice.h"

#include "app/MainMenu.h"
#include "app/MenuSounds.h"
#include "app/OptionsScreen.h"
#include "engine/KScreen.h"
#include "match/RunMatch.h"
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
    default:
      break;
  }
}
