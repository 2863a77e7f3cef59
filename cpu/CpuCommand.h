// The commands the computer gives its Board, one per frame, carried out
// like the player's keys.
#pragma once

#include <cstdint>

enum CpuCommand : uint8_t {
  Idle = 0,
  Drop = 2,  // speeds the pair up for this frame
  Left = 3,
  Right = 4,
  Turn = 5,
  HoldDrop = 6,  // repeated every frame until the pair locks
};
