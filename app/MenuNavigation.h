// Menus without a mouse: the arrows, Enter, Space and Escape, and the
// pads' d-pad, stick, south and east buttons, read once a frame as moves of
// a menu's focus. A move counts on the frame its key or button goes down,
// so a key held from one screen into the next does nothing there.
#pragma once

#include <cstdint>

enum class MenuMove : uint8_t { none, up, down, left, right, choose, back };

class MenuNavigator {
 public:
  // The move made since the last call, if any.
  MenuMove poll();
  // Counts whatever is held now as seen.
  void forget();

 private:
  static uint32_t held();
  uint32_t held_ = 0;
};

// The one navigator the screens share, so that moves carry from screen to
// screen as the player sees them.
MenuNavigator& menuNavigator();

// Moves `focus` in 0..count-1 by a step of -1 or +1, wrapping; plays the
// rollover sound when it moved. True when it moved.
bool stepFocus(int& focus, int count, int step);

// A button of the standard layout held on either captured pad.
bool padButtonHeld(int button);

// The match's pause: P or a pad's Start.
bool pauseKeyHeld();
void waitPauseKeyUp();

// The rematch question without a mouse: left and right move the focus
// between the answers, Enter or the south button take the focused one, Y
// and N answer, Escape and the east button say no. Only presses made after
// the question came count.
class RematchKeys {
 public:
  RematchKeys();
  // -1 while no answer, 0 for a rematch, 1 for the end.
  int poll();
  int focus() const { return focus_; }

 private:
  static uint32_t held();
  uint32_t held_;
  int focus_ = 0;
};
