// The options screen: music and sound levels, and the scenery of the match.
#pragma once

#include <cstdint>

// Kept for the whole run of the program.
struct OptionsState {
  float captionAlpha = 0.0f;
  float captionStep = 0.005f;
  int32_t captionIndex = 1;
  bool stepLatch = false;   // mouse button at the previous volumeControls
  bool arrowLatch = false;  // mouse button at the previous sceneryArrows
  bool buttonLatch = false;  // mouse button at the previous optionsButtons
  int focus = 0;            // what the keys and pads act on
  bool dialogSkipped = false;  // the start-up choice, as the button shows it
};
extern OptionsState options;

// Returns once the screen has slid out after the back button, or on quit.
void runOptionsScreen();

// The screen frame by frame: enter slides the main buttons out; each frame
// draws and reads the controls, and says false once the screen has slid out
// (the frame is then not shown).
void enterOptionsScreen();
bool optionsFrame();

void volumeControls();
void drawCaptions();
void sceneryChooser();
void sceneryArrows();

// The level a press on a slider sets, from the mouse x on the screen.
int32_t sliderLevel(int mouseX);
