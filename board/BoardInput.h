// One human player's controls for one frame: exactly what the Board's
// control steps test, read once per frame from wherever the match takes its
// inputs (the keyboard and gamepads, a replay, the network, a test script).
#pragma once

#include <cstdint>

class Board;

struct BoardInput {
  enum Bit : uint16_t {
    kLeft = 1 << 0,       // the set's slide-left key
    kRight = 1 << 1,
    kDrop = 1 << 2,
    kTurn = 1 << 3,       // either turn key of the set
    kPadLeft = 1 << 4,    // the set's own gamepad
    kPadRight = 1 << 5,
    kPadDown = 1 << 6,
    kPadButton = 1 << 7,  // the turn button
    kPadLockDown = 1 << 8,  // the lock delay's stick test (see readKeyboardInput)
    kGamepad = 1 << 9,    // gamepads switched on: a held turn button repeats differently
  };
  static constexpr uint16_t kAllBits = (1 << 10) - 1;

  uint16_t bits = 0;

  bool has(Bit b) const { return (bits & b) != 0; }
  bool operator==(const BoardInput& o) const { return bits == o.bits; }
  bool operator!=(const BoardInput& o) const { return bits != o.bits; }
};

// The keys and pad of the seat the Board's key set stands for, as they are
// now, through the player's bindings (app/SeatInput.h).
BoardInput readKeyboardInput(const Board& board);
