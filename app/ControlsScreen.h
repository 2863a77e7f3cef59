// The controls screen, reached from the options: for each seat (one player,
// the left and the right of two players) up to two keys and a pad button
// per action, chosen by pressing them, a warning on a key used twice, and a
// reset to the defaults. Leaving it keeps the bindings in controls.txt.
#pragma once

#include "app/KeyBindings.h"
#include "app/MenuNavigation.h"
#include "app/MenuStage.h"

// Kept while the screen is open; tests look at it.
struct ControlsScreenState {
  int seat = 0;      // the seat shown, 0..2
  int row = 1;       // 0 the seat tabs, 1..5 the actions, 6 back and reset
  int column = 0;    // on an action row: 0, 1 the keys, 2 the pad button
  bool capturing = false;  // waiting for the key or button to bind
  bool waitingRelease = false;  // the key that began the capture is still held
  bool mouseLatch = false;
  int mouseX = 0, mouseY = 0;  // where the pointer was at the previous frame
  bool clearLatch = false;  // Backspace at the previous frame
  bool done = false;
  int frames = 0;
};

class ControlsScreen {
 public:
  explicit ControlsScreen(MenuStage& stage) : stage_(stage) {}

  void run();
  void enter();
  // One frame: reads the focus, the mouse and the capture, and draws. False
  // once the player has gone back (the frame is then not shown).
  bool frame();

  ControlsScreenState& state() { return state_; }

 private:
  Seat shownSeat() const;
  void showSeat(int seat);
  void startCapture();
  void resetSeat();
  void goBack();
  void keyedBack();
  void choose();
  void clearSlot();
  void capture();
  void moveFocus(MenuMove move);
  void readMouse();
  void drawSlots() const;
  bool anyClash() const;
  void drawScreen();

  MenuStage& stage_;
  ControlsScreenState state_;
};
