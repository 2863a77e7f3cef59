#include "app/SettingsFiles.h"

#include <cstdio>

#include "engine/KSystem.h"

namespace {

int32_t* fields(Prefs& p) { return &p.sfxLevel; }
const int32_t* fields(const Prefs& p) { return &p.sfxLevel; }
static_assert(sizeof(Prefs) == kPrefsBytes, "Prefs must be seven packed int32 fields");

void loadByte(const char* name, uint8_t& value) {
  FILE* f = std::fopen(MakeFullPath(name), "rb");
  if (!f) return;
  int c = std::fgetc(f);
  if (c != EOF) value = static_cast<uint8_t>(c);
  std::fclose(f);
}

void saveByte(const char* name, uint8_t value) {
  FILE* f = std::fopen(MakeFullPath(name), "wb");
  if (!f) return;
  std::fputc(value, f);
  std::fclose(f);
}

int32_t pinned(int32_t v, int32_t low, int32_t high) { return v > high ? high : v < low ? low : v; }
int32_t orZero(int32_t v, int32_t limit) { return v >= limit || v < 0 ? 0 : v; }

}  // namespace

void prefsToBytes(const Prefs& p, uint8_t out[kPrefsBytes]) {
  const int32_t* f = fields(p);
  for (int i = 0; i < kPrefsFields; ++i) {
    uint32_t v = static_cast<uint32_t>(f[i]);
    for (int b = 0; b < 4; ++b) out[i * 4 + b] = static_cast<uint8_t>(v >> (8 * b));
  }
}

void prefsFromBytes(const uint8_t* bytes, int size, Prefs& p) {
  int32_t* f = fields(p);
  for (int i = 0; i < kPrefsFields && (i + 1) * 4 <= size; ++i) {
    uint32_t v = 0;
    for (int b = 0; b < 4; ++b) v |= static_cast<uint32_t>(bytes[i * 4 + b]) << (8 * b);
    f[i] = static_cast<int32_t>(v);
  }
}

// Levels and group sizes are pinned to the nearest bound; scenery, game type
// and difficulty fall back to 0 when out of range.
void clampPrefs(Prefs& p) {
  p.sfxLevel = pinned(p.sfxLevel, 0, 14);
  p.musicLevel = pinned(p.musicLevel, 0, 14);
  p.minGroupRuleSet1 = pinned(p.minGroupRuleSet1, 2, 5);
  p.minGroupRuleSet2 = pinned(p.minGroupRuleSet2, 2, 5);
  p.scenery = orZero(p.scenery, 7);
  p.gameType = orZero(p.gameType, 3);
  p.difficulty = orZero(p.difficulty, 3);
}

void loadPrefs() {
  FILE* f = std::fopen(MakeFullPath("prefs.raw"), "rb");
  if (!f) return;
  uint8_t bytes[kPrefsBytes];
  size_t got = std::fread(bytes, 1, sizeof bytes, f);
  std::fclose(f);
  // A shorter file (an older or damaged one) sets the whole fields it holds;
  // the rest keep their current values.
  prefsFromBytes(bytes, static_cast<int>(got), prefs);
  clampPrefs(prefs);
  menuGameType = prefs.gameType;
}

void savePrefs() {
  prefs.gameType = menuGameType;
  uint8_t bytes[kPrefsBytes];
  prefsToBytes(prefs, bytes);
  FILE* f = std::fopen(MakeFullPath("prefs.raw"), "wb");
  if (!f) return;
  std::fwrite(bytes, 1, sizeof bytes, f);
  std::fclose(f);
}

void loadWindowedSetting() { loadByte("data\\fullscreen.stt", windowed); }
void saveWindowedSetting() { saveByte("data\\fullscreen.stt", windowed); }
void loadGamepadSetting() { loadByte("data\\gamepad.stt", useGamepad); }
void saveGamepadSetting() { saveByte("data\\gamepad.stt", useGamepad); }
