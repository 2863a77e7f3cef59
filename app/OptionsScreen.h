// The options screen: music and sound levels, and the scenery of the match.
#pragma once

#include <cstdint>

#include "app/MenuStage.h"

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

// Opened once the main buttons have slid out; its state is kept for the
// whole run of the program.
class OptionsScreen {
 public:
  explicit OptionsScreen(MenuStage& stage) : stage_(stage) {}

  // Returns once the screen has slid out after the back button, or on quit.
  void run();

  // The screen frame by frame: enter starts the slide in; each frame draws
  // and reads the controls, and says false once the screen has slid out
  // (the frame is then not shown).
  void enter();
  bool frame();

  void volumeControls();
  void drawCaptions();
  void sceneryChooser();
  void sceneryArrows();

  OptionsState& state() { return state_; }

 private:
  int buttons();
  void openItem(int item);
  void stepItem(int item, int step);
  bool keys();
  void drawFocus() const;

  MenuStage& stage_;
  OptionsState state_;
};

// The level a press on a slider sets, from the mouse x on the screen.
int32_t sliderLevel(int mouseX);
