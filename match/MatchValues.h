// Who plays a match, and how the menu's choices name its opponents' faces
// and rule sets.
#pragma once

#include <cstdint>

enum MatchMode : int32_t {
  vsComputer = 1,
  twoPlayers = 2,
};

// The right player's face for a level: "data\gfx\you2.tga" in a two-player
// match, otherwise "data\gfx\cpuN.tga" with N the level up to 10, and
// Master's face cpu11 for every level beyond the ladder.
const char* rightFaceName(int32_t mode, int32_t level);
constexpr const char* kLeftFaceName = "data\\gfx\\you.tga";

// The menu's game types 0, 1, 2 are the Boards' rule sets 2, 0, 1. Game
// types outside 0..2 are treated as 0.
uint8_t ruleSetForGameType(int32_t gameType);
