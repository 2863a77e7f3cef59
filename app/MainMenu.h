// The main menu: the title drops, the buttons slide in, and a choice opens
// the set-up screen and its match, the options, the replays or the online
// dialog; each returns here.
#pragma once

#include "app/GameSetup.h"
#include "app/MenuNavigation.h"
#include "app/MenuStage.h"
#include "app/OnlineEntry.h"
#include "app/OptionsScreen.h"

// The choice codes of the main buttons.
enum MainChoice { kChoiceOnePlayer = 0, kChoiceTwoPlayers = 1, kChoiceOptions = 2, kChoiceQuit = 3,
                  kChoiceNone = 4, kChoiceReplays = 5 };

class MainMenu {
 public:
  explicit MainMenu(MenuStage& stage) : stage_(stage), setup_(stage), options_(stage) {}

  // Until Quit or the window closes.
  void run();

  // The menu frame by frame: enter loads and resets, each frame draws up to
  // the choice (pictures, view, slide, background, title and buttons) and
  // returns it (kChoiceNone when the sprites are missing); open runs what
  // the choice opens and comes back.
  void enter();
  int frame();
  void open(int choice);
  void leave();

  // The buttons alone: moves the focus, draws, and returns the choice.
  int buttons();
  // What the keys and pads point at: a MainChoice, the replay hint
  // (kChoiceReplays) included when there is a recording.
  int focus() const { return focus_; }
  // The buttons slide out to the right, before a screen of their own opens.
  void slideOut();

  // The screens the buttons open; what they were left at is kept.
  GameSetupScreen& setup() { return setup_; }
  OptionsScreen& options() { return options_; }
  // The line to online play; none until the program sets one.
  OnlineEntry& online() { return online_; }

 private:
  int keyedChoice(MenuMove move);
  void drawFocus() const;
  void backFromScreen(bool recordingsChanged);

  MenuStage& stage_;
  GameSetupScreen setup_;
  OptionsScreen options_;
  OnlineEntry online_;
  int focus_ = kChoiceOnePlayer;
};
