// Turns a main-menu choice into a match or the options screen.
#pragma once

enum DispatchCode {
  kDispatchOnePlayer = 0,
  kDispatchTwoPlayers = 1,
  kDispatchOptions = 4,
  kDispatchQuit = 5,
  kDispatchLastReplay = 6,
  kDispatchReplays = 7,
};

// 0: a match against the computer, 1: two players, 4: the options screen,
// 5: ask the window to quit, 6: watch the newest replay, 7: the replays
// screen; other codes do nothing.
void dispatchMenuChoice(int code);
