// The main menu, and what its three screens share: the two menu pictures,
// the slide of the panels, the bouncing title, the back button and the
// menu's own mouse cursor.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/KGraphic.h"

extern std::unique_ptr<KGraphic> menuBackground;  // data\gfx\mainscreen.tga
extern std::unique_ptr<KGraphic> menuSprites;     // data\gfx\crops.tga

extern int32_t slideX;    // offset of the sliding items; 0 = in place
extern int32_t slideVel;  // change of slideX per frame
extern int32_t titleDrop;  // how far the title still hangs above its bounce
extern int32_t backX;     // x of the back button; -100 = hidden
extern int32_t backVel;
extern float titlePhaseA;  // bounce of the title halves, kept between visits
extern float titlePhaseB;
extern int32_t menuYear;

// The choice codes of mainButtons.
enum MainChoice { kChoiceOnePlayer = 0, kChoiceTwoPlayers = 1, kChoiceOptions = 2, kChoiceQuit = 3,
                  kChoiceNone = 4, kChoiceReplays = 5 };

// What the keys and pads point at in the main menu: a MainChoice, the replay
// hint (kChoiceReplays, which opens the replays screen) included when
// there is a recording.
extern int mainMenuFocus;

void runMainMenu();

// One frame of the menu up to the choice: pictures, view, slide, background,
// title and buttons. Returns the choice of mainButtons (kChoiceNone when the
// sprites are missing).
void enterMainMenu();
int mainMenuFrame();
// Runs what the choice opens (set-up screen and match, or options).
void openMainChoice(int choice);
void leaveMainMenu();

void loadMenuPictures();
void freeMenuPictures();
void drawTitle();
void drawMenuCursor();
int mainButtons();
void slideOutMainPanel();
bool backButton();

// One small digit of the year label: its columns in the sprites and where
// it is drawn.
struct YearDigit {
  int32_t x1, x2, x;
};
std::vector<YearDigit> yearDigits(int32_t year);
