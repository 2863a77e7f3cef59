// The player's settings as the game reads them: the two one-byte choices of
// the start-up dialog and the seven preferences set in the menus. The Board
// rules, the computer player and the match read them; app/SettingsFiles.h
// loads and stores them.
#pragma once

#include <cstdint>

#include "board/MatchRules.h"
#include "board/RuleSet.h"

struct Prefs {
  int32_t sfxLevel = 7;          // 0..14; effects master volume = 7 x level
  int32_t musicLevel = 9;        // 0..14; music master volume = 7 x level
  int32_t minGroupRuleSet1 = 2;  // 2..5, group size of the water game
  int32_t minGroupRuleSet2 = 4;  // 2..5, group size of the colour groups
  int32_t scenery = 0;           // 0..5, 6 = random
  int32_t gameType = 1;          // the menu's game type; the rule set during a match
  int32_t difficulty = 0;        // 0..2
};

extern Prefs prefs;
// The rules of a match of the given rule set under the player's settings.
MatchRules matchRules(RuleSet ruleSet);
// The menu's working copy of the game type, written back into prefs on save.
extern int32_t menuGameType;

// 1 = windowed, 0 = full screen.
extern uint8_t windowed;
// 1 = joysticks are used.
extern uint8_t useGamepad;
// Set from useGamepad after the dialog; read by the Boards' controls.
extern uint8_t gamepadEnabled;
