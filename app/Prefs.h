// The player's settings: the two one-byte files chosen in the start-up
// dialog, and the seven preferences of prefs.raw set in the menus.
#pragma once

#include <cstdint>

struct Prefs {
  int32_t sfxLevel = 7;          // 0..14; effects master volume = 7 x level
  int32_t musicLevel = 9;        // 0..14; music master volume = 7 x level
  int32_t minGroupRuleSet1 = 2;  // 2..5, group size of the water game
  int32_t minGroupRuleSet2 = 4;  // 2..5, group size of the colour groups
  int32_t scenery = 0;           // 0..5, 6 = random
  int32_t gameType = 1;          // the menu's game type; the rule set during a match
  int32_t difficulty = 0;        // 0..2
};

constexpr int kPrefsFields = 7;
constexpr int kPrefsBytes = kPrefsFields * 4;

extern Prefs prefs;
// The menu's working copy of the game type, written back into prefs on save.
extern int32_t menuGameType;

// 1 = windowed, 0 = full screen ("data\fullscreen.stt").
extern uint8_t windowed;
// 1 = joysticks are used ("data\gamepad.stt").
extern uint8_t useGamepad;
// Set from useGamepad after the dialog; read by the Boards' controls.
extern uint8_t gamepadEnabled;

void loadPrefs();
void savePrefs();
void loadWindowedSetting();
void saveWindowedSetting();
void loadGamepadSetting();
void saveGamepadSetting();

// The prefs.raw layout: seven little-endian int32, field by field, so the
// file reads the same on every machine.
void prefsToBytes(const Prefs& p, uint8_t out[kPrefsBytes]);
// Takes over only the whole fields among the first `size` bytes.
void prefsFromBytes(const uint8_t* bytes, int size, Prefs& p);
void clampPrefs(Prefs& p);
