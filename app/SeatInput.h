// A seat's keys and pad read into the Board input of one frame, through the
// player's bindings. Pad 1 steers the one-player and the right well, pad 2
// the left well.
#pragma once

#include <cstdint>

#include "app/KeyBindings.h"
#include "board/BoardInput.h"

// The seat a Board's key set and side stand for: the arrow set on the left
// is the one player, on the right the right player; the other set is the
// left player's.
Seat seatOfKeySet(bool arrowSet, int side);

// `gamepads`: the pads are switched on (the setting of the start-up dialog).
BoardInput readSeatInput(Seat seat, const KeyBindings& bindings, bool gamepads);
BoardInput readSeatInput(Seat seat);
