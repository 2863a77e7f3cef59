// The game set-up screen: game type, difficulty and group size, then play.
#pragma once

#include <cstdint>

struct GameSetupState {
  bool started = false;          // the play button was pressed on this visit
  bool difficultyLatch = false;  // mouse button at the previous difficultyChooser
  bool groupSizeLatch = false;   // mouse button at the previous groupSizeChooser
  int32_t playBlink = 0;         // kept between visits
  int focus = 3;                 // what the keys and pads act on: a SetupFocus
};

// The set-up's rows for the keys and pads, down the screen.
enum SetupFocus { kSetupType = 0, kSetupGroupSize = 1, kSetupDifficulty = 2, kSetupPlay = 3, kSetupBack = 4 };
extern GameSetupState gameSetup;

// True when left with the play button; false after back or on quit.
bool runGameSetup();

// The screen frame by frame: enter slides the main buttons out; each frame
// draws and reads the controls, and says true once the screen has slid out.
void enterGameSetup();
bool gameSetupFrame();

void gameTypeChooser();
void difficultyChooser();
void groupSizeChooser();
bool playButton();
