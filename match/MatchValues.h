// The values the whole program shares about the running match: who plays,
// which opponent of the ladder is up, the scenery, and whether the match has
// been decided.
#pragma once

#include <cstdint>

enum MatchMode : int32_t {
  vsComputer = 1,
  twoPlayers = 2,
};

extern int32_t matchMode;
// The current single-player opponent, from 1; stays 1 in a two-player match.
extern int32_t levelNumber;
// 0..5: panel and tile pictures of this match.
extern int32_t sceneIndex;
extern uint8_t matchOver;
// Rounds started since the match was set up, from 0 (set-up's round).
extern int32_t roundIndex;

// The right player's face for a level: "data\gfx\you2.tga" in a two-player
// match, otherwise "data\gfx\cpuN.tga" with N the level up to 10, and
// Master's face cpu11 for every level beyond the ladder.
const char* rightFaceName(int32_t mode, int32_t level);
constexpr const char* kLeftFaceName = "data\\gfx\\you.tga";

// The menu's game types 0, 1, 2 are the Boards' rule sets 2, 0, 1. Game
// types outside 0..2 are treated as 0.
uint8_t ruleSetForGameType(int32_t gameType);
