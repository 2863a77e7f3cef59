// What Master keeps from frame to frame: a plain value inside the computer
// player's state, so copying a Board's state copies Master's search too.
#pragma once

#include <cstdint>

#include "cpu/MasterGrid.h"
#include "cpu/Placement.h"

struct MasterState {
  enum Stage : uint8_t { kWaiting = 0, kThinking = 1, kMoving = 2 };
  uint8_t stage = kWaiting;
  // The search over the current pair's placements, a few per frame.
  MasterGrid base;           // the well when the search began
  uint8_t pair[2] = {};      // the falling pair's drops (MasterGrid codes)
  uint8_t next[2] = {};      // the next pair, when it is shown
  uint8_t placementsDone = 0;
  int32_t values[kPlacements] = {};
  // How the match looks, read when the search began.
  int32_t fireAt = 0;        // the smallest chain worth firing
  int32_t usableRows = 10;   // rows a stack may fill without losing
  // The walk: pivot column, orientation and SteerStyle.
  uint8_t column = 3;
  uint8_t orientation = 1;
  uint8_t style = 0;
};
