#include "app/SeatInput.h"

#include "engine/KControls.h"
#include "settings/Prefs.h"

namespace {

constexpr uint32_t kRawTurnButton = 1;  // button 1 of a pad of unknown layout

// Only the very ends of the stick's travel count.
bool stickLeft(const KJoystickState& s) { return s.x <= 10; }
bool stickRight(const KJoystickState& s) { return s.x > 65500; }
bool stickDown(const KJoystickState& s) { return s.y > 65500; }

bool bound(const KJoystickState& s, const SeatBindings& b, Action a) { return s.padButton(b.buttonOf(a)); }

int8_t padOf(Seat seat) { return seat == Seat::leftPlayer ? 1 : 0; }

// Pad n pushed down, with the drop button of the seat it steers.
bool padDown(int8_t n, const SeatBindings& b) {
  KJoystickState s;
  return KControls::ReadJoystick(n, s) && (stickDown(s) || bound(s, b, Action::drop));
}

bool anyKey(const SeatBindings& b, Action a) {
  for (int key : b.keysOf(a))
    if (key != 0 && KControls::IsPositionDown(key)) return true;
  return false;
}

}  // namespace

Seat seatOfKeySet(bool arrowSet, int side) {
  if (!arrowSet) return Seat::leftPlayer;
  return side == 0 ? Seat::onePlayer : Seat::rightPlayer;
}

BoardInput readSeatInput(Seat seat, const KeyBindings& bindings, bool gamepads) {
  const SeatBindings& b = bindings.of(seat);
  BoardInput in;
  auto set = [&in](BoardInput::Bit bit, bool on) {
    if (on) in.bits = static_cast<uint16_t>(in.bits | bit);
  };
  set(BoardInput::kLeft, anyKey(b, Action::slideLeft));
  set(BoardInput::kRight, anyKey(b, Action::slideRight));
  set(BoardInput::kDrop, anyKey(b, Action::drop));
  set(BoardInput::kTurn, anyKey(b, Action::turn) || anyKey(b, Action::turnAlt));
  if (!gamepads) return in;
  set(BoardInput::kGamepad, true);
  KJoystickState s;
  if (KControls::ReadJoystick(padOf(seat), s)) {
    set(BoardInput::kPadLeft, stickLeft(s) || bound(s, b, Action::slideLeft));
    set(BoardInput::kPadRight, stickRight(s) || bound(s, b, Action::slideRight));
    set(BoardInput::kPadDown, stickDown(s) || bound(s, b, Action::drop));
    set(BoardInput::kPadButton, s.standard ? bound(s, b, Action::turn) || bound(s, b, Action::turnAlt)
                                           : (s.buttons & kRawTurnButton) != 0);
  }
  // The lock delay's stick test: with the arrows either pad, on the left
  // only the left player's.
  const SeatBindings& left = bindings.of(Seat::leftPlayer);
  set(BoardInput::kPadLockDown,
      seat == Seat::leftPlayer ? padDown(1, left) : padDown(0, b) || padDown(1, left));
  return in;
}

BoardInput readSeatInput(Seat seat) { return readSeatInput(seat, playerBindings(), gamepadEnabled != 0); }
