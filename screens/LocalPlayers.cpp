#include "screens/LocalPlayers.h"

#include "board/Board.h"
#include "engine/KControls.h"
#include "settings/Prefs.h"

namespace {
constexpr uint32_t kTurnButton = 1;
}  // namespace

BoardInput readKeyboardInput(const Board& board) {
  BoardInput in;
  auto set = [&in](BoardInput::Bit bit, bool on) {
    if (on) in.bits = static_cast<uint16_t>(in.bits | bit);
  };
  set(BoardInput::kLeft, KControls::IsKeyDown(board.keyLeft));
  set(BoardInput::kRight, KControls::IsKeyDown(board.keyRight));
  set(BoardInput::kDrop, KControls::IsKeyDown(board.keyDrop));
  set(BoardInput::kTurn, KControls::IsKeyDown(board.keyTurn) || KControls::IsKeyDown(board.keyTurnAlt));
  if (gamepadEnabled == 0) return in;
  const bool arrows = board.keyTurn == kKeySpace;
  const int8_t joystick = arrows ? 0 : 1;
  set(BoardInput::kGamepad, true);
  set(BoardInput::kPadLeft, KControls::IsJoystickLeft(joystick));
  set(BoardInput::kPadRight, KControls::IsJoystickRight(joystick));
  set(BoardInput::kPadDown, KControls::IsJoystickDown(joystick));
  set(BoardInput::kPadButton, KControls::IsJoystickButtonDown(joystick, kTurnButton));
  set(BoardInput::kPadLockDown,
      arrows ? KControls::IsJoystickDown(0) || KControls::IsJoystickDown(1) : KControls::IsJoystickDown(1));
  return in;
}

LocalPlayers& localPlayers() {
  static LocalPlayers players;
  return players;
}
