// Who plays a match, and how the menu's choices name its opponents' faces
// and rule sets.
#pragma once

#include <cstdint>

#include "board/RuleSet.h"

enum MatchMode : int32_t {
  vsComputer = 1,
  twoPlayers = 2,
};

// The right player's face for a level: "data\gfx\you2.tga" in a two-player
// match, otherwise "data\gfx\cpuN.tga" with N the level up to 10, and
// Master's face cpu11 for every level beyond the ladder.
const char* rightFaceName(int32_t mode, int32_t level);
constexpr const char* kLeftFaceName = "data\\gfx\\you.tga";

// The menu's game types, in the order of its buttons. Their numbers are
// stored in the settings and the online set-up packet.
enum class GameType : uint8_t {
  groups = 0,  // plays RuleSet::groups
  pairs = 1,   // plays RuleSet::pairs
  water = 2,   // plays RuleSet::water
};

// The rule set a stored game type number plays; numbers outside 0..2 are
// treated as 0.
RuleSet ruleSetForGameType(int32_t gameType);
GameType gameTypeFor(RuleSet ruleSet);
