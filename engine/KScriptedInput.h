// An input backend whose state the test sets by hand, frame by frame.
#pragma once

#include <bitset>

#include "engine/KControls.h"

class KScriptedInput : public KInputBackend {
 public:
  std::bitset<kKeyCount> keys;
  int mouseX = 0;
  int mouseY = 0;
  bool mouseButton = false;
  int mousePresses = 0;  // presses between two frames, taken by the game
  bool cursorVisible = true;
  bool joystickPresent[2] = {false, false};
  KJoystickState joystick[2];
  int joystickOpens[2] = {0, 0};

  void press(int id) { keys.set(static_cast<size_t>(id)); }
  void release(int id) { keys.reset(static_cast<size_t>(id)); }

  bool IsKeyDown(int id) override {
    // The real keyboard does not tell the two Shift or Control keys apart.
    if (id == kKeyLeftShift || id == kKeyRightShift) return keys[kKeyLeftShift] || keys[kKeyRightShift];
    if (id == kKeyLeftControl || id == kKeyRightControl)
      return keys[kKeyLeftControl] || keys[kKeyRightControl];
    return keys[static_cast<size_t>(id)];
  }
  void GetMouse(int& x, int& y) override {
    x = mouseX;
    y = mouseY;
  }
  bool IsMouseButtonDown() override { return mouseButton; }
  int TakeMouseButtonPresses() override {
    const int n = mousePresses;
    mousePresses = 0;
    return n;
  }
  void SetCursorVisible(bool visible) override { cursorVisible = visible; }
  bool OpenJoystick(int n) override {
    if (n < 0 || n > 1 || !joystickPresent[n]) return false;
    ++joystickOpens[n];
    return true;
  }
  void CloseJoystick(int) override {}
  bool ReadJoystick(int n, KJoystickState& state) override {
    if (n < 0 || n > 1 || !joystickPresent[n]) return false;
    state = joystick[n];
    return true;
  }
};
