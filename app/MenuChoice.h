// What a main-menu choice starts beyond the menu's own screens: a match,
// the newest recording, the replays screen.
#pragma once

#include "app/MenuStage.h"

enum DispatchCode {
  kDispatchOnePlayer = 0,
  kDispatchTwoPlayers = 1,
  kDispatchLastReplay = 6,
  kDispatchReplays = 7,
};

// 0: a match against the computer, 1: two players, 6: watch the newest
// replay, 7: the replays screen; other codes do nothing. The stage's
// pictures make room for a match and come back after it.
void dispatchMenuChoice(MenuStage& stage, int code);
