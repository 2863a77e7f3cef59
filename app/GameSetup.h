// The game set-up screen: game type, difficulty and group size, then play.
#pragma once

#include <cstdint>

#include "app/MenuStage.h"

struct MenuItem;

struct GameSetupState {
  bool started = false;          // the play button was pressed on this visit
  bool difficultyLatch = false;  // mouse button at the previous difficultyChooser
  bool groupSizeLatch = false;   // mouse button at the previous groupSizeChooser
  int32_t playBlink = 0;         // kept between visits
  int focus = 3;                 // what the keys and pads act on: a SetupFocus
};

// The set-up's rows for the keys and pads, down the screen.
enum SetupFocus { kSetupType = 0, kSetupGroupSize = 1, kSetupDifficulty = 2, kSetupPlay = 3, kSetupBack = 4 };

// Opened once the main buttons have slid out; its state is kept between visits.
class GameSetupScreen {
 public:
  explicit GameSetupScreen(MenuStage& stage) : stage_(stage) {}

  // True when left with the play button; false after back or on quit.
  bool run();

  // The screen frame by frame: enter starts the slide in; each frame draws
  // and reads the controls, and says true once the screen has slid out.
  void enter();
  bool frame();

  void gameTypeChooser();
  void difficultyChooser();
  void groupSizeChooser();
  bool playButton();

  GameSetupState& state() { return state_; }

 private:
  int keys();
  void stepChoice(int step);
  void stepFocus(int step);
  void drawFocus() const;
  void startSlideOut();
  void blitItem(const MenuItem& item, int32_t x, int32_t y) const;
  void blitItemEx(const MenuItem& item, int32_t x, int32_t y, float alpha) const;

  MenuStage& stage_;
  GameSetupState state_;
};
