// An input backend whose state the test sets by hand, frame by frame.
#pragma once

#include <bitset>

#include "engine/KControls.h"

class KScriptedInput : public KInputBackend {
 public:
  // Held keys by position; engine key ids sit where a US keyboard has them.
  std::bitset<kKeyPositionCount> keys;
  int mouseX = 0;
  int mouseY = 0;
  bool mouseButton = false;
  int mousePresses = 0;  // presses between two frames, taken by the game
  bool cursorVisible = true;
  bool joystickPresent[2] = {false, false};
  KJoystickState joystick[2];
  int joystickOpens[2] = {0, 0};

  void press(int id) { keys.set(position(id)); }
  void release(int id) { keys.reset(position(id)); }
  void pressPosition(int position) { keys.set(static_cast<size_t>(position)); }
  void releasePosition(int position) { keys.reset(static_cast<size_t>(position)); }

  bool IsKeyDown(int id) override {
    // The one Alt id answers for either Alt key: the left through the US table, the right at its
    // own fixed position.
    if (id == kKeyAlt) return keys[position(kKeyAlt)] || keys[kRightAltPosition];
    return keys[position(id)];
  }
  bool IsPositionDown(int p) override { return keys[static_cast<size_t>(p)]; }
  int PositionOfKey(int id) override { return static_cast<int>(position(id)); }
  int FirstPositionDown() override {
    // Starts at 1, so 0 is free to mean that no key is held.
    for (int p = 1; p < kKeyPositionCount; ++p)
      if (keys[static_cast<size_t>(p)]) return p;
    return 0;
  }
  void GetMouse(int& x, int& y) override {
    x = mouseX;
    y = mouseY;
  }
  bool IsMouseButtonDown() override { return mouseButton; }
  // Hands over the count and clears it: two presses give 2, then the next call gives 0 until more
  // are set.
  int TakeMouseButtonPresses() override {
    const int n = mousePresses;
    mousePresses = 0;
    return n;
  }
  void SetCursorVisible(bool visible) override { cursorVisible = visible; }
  // Only numbers 0 and 1, and only when the test marks the pad present; each successful open is
  // counted for the test to check.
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

 private:
  static constexpr int kRightAltPosition = 230;
  // Key ids go through the US position table, so press(id) marks where a US keyboard has that key.
  static size_t position(int id) { return static_cast<size_t>(KControls::UsPositionOfKey(static_cast<uint8_t>(id))); }
};
