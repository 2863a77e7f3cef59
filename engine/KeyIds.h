// The engine's key ids 0..92, one fixed table. Plain numbers: the Boards
// keep the ids of their keys without knowing how keys are read.
#pragma once

#include <cstdint>

// Engine key ids the game itself uses.
enum KKey : uint8_t {
  kKeyLeft = 0, kKeyUp = 1, kKeyDown = 2, kKeyRight = 3, kKeySpace = 4,
  kKeyLeftShift = 5, kKeyRightShift = 6, kKeyReturn = 7,
  kKeyRightControl = 8, kKeyLeftControl = 9,
  kKeyBackspace = 22, kKeyTab = 23, kKeyEscape = 24,
  kKeyA = 25, kKeyC = 27, kKeyF = 30, kKeyN = 38, kKeyO = 39, kKeyP = 40, kKeyQ = 41, kKeyR = 42, kKeyX = 48, kKeyY = 49, kKeyZ = 50,
  kKeyAlt = 77,
};
constexpr int kKeyCount = 93;
