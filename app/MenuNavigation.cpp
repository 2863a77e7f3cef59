/*
 * Turns the keyboard and up to two pads into menu moves that count only on the frame a key or
 * button goes down. held() ORs every source into one bit set, and poll() compares it with the set
 * seen on the last call, keeps the new set and reports at most one new press. A press that is made
 * and released between two polls is never seen. RematchKeys uses the same pattern with its own
 * bits and a focus between two answers.
 */
#include "app/MenuNavigation.h"

#include <chrono>
#include <thread>

#include "app/MenuSounds.h"
#include "engine/KControls.h"
#include "engine/KScreen.h"
#include "engine/QuitSignals.h"

namespace {

// One bit per move, so keys and pads held at the same time merge into a single mask by OR.
enum Bit : uint32_t { kUp = 1, kDown = 2, kLeft = 4, kRight = 8, kChoose = 16, kBack = 32 };

struct KeyMove {
  uint8_t key;
  uint32_t bit;
};
constexpr KeyMove kKeyMoves[] = {{kKeyUp, kUp},         {kKeyDown, kDown},     {kKeyLeft, kLeft},
                                 {kKeyRight, kRight},   {kKeyReturn, kChoose}, {kKeySpace, kChoose},
                                 {kKeyEscape, kBack}};

struct ButtonMove {
  KPadButton button;
  uint32_t bit;
};
constexpr ButtonMove kButtonMoves[] = {{kPadUp, kUp},         {kPadDown, kDown},   {kPadLeft, kLeft},
                                       {kPadRight, kRight},   {kPadSouth, kChoose}, {kPadStart, kChoose},
                                       {kPadEast, kBack},     {kPadBack, kBack}};
constexpr uint32_t kRawChoose = 1, kRawBack = 2;  // buttons 1 and 2 of a pad of unknown layout

// Stick axes count only near their ends: x at or below 10 is left and above 65500 is right, and y
// works the same way for up and down. A pad without the standard layout gets choose and back only
// from its raw buttons 1 and 2.
uint32_t padBits(const KJoystickState& s) {
  uint32_t bits = 0;
  if (s.x <= 10) bits |= kLeft;
  if (s.x > 65500) bits |= kRight;
  if (s.y <= 10) bits |= kUp;
  if (s.y > 65500) bits |= kDown;
  if (s.standard) {
    for (const ButtonMove& m : kButtonMoves)
      if (s.padButton(m.button)) bits |= m.bit;
  } else {
    if (s.buttons & kRawChoose) bits |= kChoose;
    if (s.buttons & kRawBack) bits |= kBack;
  }
  return bits;
}

}  // namespace

uint32_t MenuNavigator::held() {
  uint32_t bits = 0;
  for (const KeyMove& m : kKeyMoves)
    if (KControls::IsKeyDown(m.key)) bits |= m.bit;
  // Pads 0 and 1 are read; a pad that ReadJoystick fails to read adds nothing.
  for (int8_t n = 0; n < 2; ++n) {
    KJoystickState s;
    if (KControls::ReadJoystick(n, s)) bits |= padBits(s);
  }
  return bits;
}

MenuMove MenuNavigator::poll() {
  const uint32_t now = held();
  // Only bits that were up on the last call count. Because held_ takes all of now, a second new
  // press in the same call is never reported: if Escape and Enter go down together the result is
  // back, and Enter then stays counted as held.
  const uint32_t pressed = now & ~held_;
  held_ = now;
  // The order of the tests sets the priority: back, choose, up, down, left, right.
  if (pressed & kBack) return MenuMove::back;
  if (pressed & kChoose) return MenuMove::choose;
  if (pressed & kUp) return MenuMove::up;
  if (pressed & kDown) return MenuMove::down;
  if (pressed & kLeft) return MenuMove::left;
  if (pressed & kRight) return MenuMove::right;
  return MenuMove::none;
}

void MenuNavigator::forget() { held_ = held(); }

MenuNavigator& menuNavigator() {
  static MenuNavigator navigator;
  return navigator;
}

bool stepFocus(int& focus, int count, int step) {
  // With one choice or none, or a zero step, nothing moves and no sound plays.
  if (count <= 1 || step == 0) return false;
  // The double modulo keeps a negative sum in range: focus 0, count 3, step -1 gives (-1 % 3 + 3)
  // % 3 = 2.
  focus = ((focus + step) % count + count) % count;
  playRolloverSound();
  return true;
}

bool padButtonHeld(int button) {
  for (int8_t n = 0; n < 2; ++n) {
    KJoystickState s;
    if (KControls::ReadJoystick(n, s) && s.padButton(button)) return true;
  }
  return false;
}

bool pauseKeyHeld() { return KControls::IsKeyDown(kKeyP) || padButtonHeld(kPadStart); }

void waitPauseKeyUp() {
  // Pumps the window's messages once a millisecond while it waits, and stops early on a quit
  // signal so a held key cannot block shutdown.
  while (pauseKeyHeld() && !QuitSignalArrived()) {
    KScreen::PumpMessage();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

namespace {

enum RematchBit : uint32_t { kAskLeft = 1, kAskRight = 2, kAskTake = 4, kAskYes = 8, kAskNo = 16 };

}  // namespace

uint32_t RematchKeys::held() {
  uint32_t bits = 0;
  auto set = [&bits](uint32_t bit, bool on) {
    if (on) bits |= bit;
  };
  set(kAskLeft, KControls::IsKeyDown(kKeyLeft) || padButtonHeld(kPadLeft));
  set(kAskRight, KControls::IsKeyDown(kKeyRight) || padButtonHeld(kPadRight));
  set(kAskTake, KControls::IsKeyDown(kKeyReturn) || padButtonHeld(kPadSouth) || padButtonHeld(kPadStart));
  set(kAskYes, KControls::IsKeyDown(kKeyY));
  set(kAskNo, KControls::IsKeyDown(kKeyN) || KControls::IsKeyDown(kKeyEscape) || padButtonHeld(kPadEast) ||
                  padButtonHeld(kPadBack));
  return bits;
}

// Seeding held_ with what is down now keeps a key held as the question appears from answering it.
RematchKeys::RematchKeys() : held_(held()) {}

int RematchKeys::poll() {
  const uint32_t now = held();
  const uint32_t pressed = now & ~held_;
  held_ = now;
  // Y wins over N, N wins over taking the focus, and a focus move still returns -1.
  if (pressed & kAskYes) return 0;
  if (pressed & kAskNo) return 1;
  if (pressed & kAskTake) return focus_;
  // Left wins when both arrows are new; with two answers, either step toggles the focus between 0
  // and 1.
  if (pressed & (kAskLeft | kAskRight)) stepFocus(focus_, 2, pressed & kAskLeft ? -1 : 1);
  return -1;
}
