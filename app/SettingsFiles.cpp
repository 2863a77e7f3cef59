#include "app/SettingsFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/KSystem.h"
#include "engine/RegularFile.h"
#include "engine/UserFolders.h"

namespace {

int32_t* fields(Prefs& p) { return &p.sfxLevel; }
const int32_t* fields(const Prefs& p) { return &p.sfxLevel; }
static_assert(sizeof(Prefs) == kPrefsBytes, "Prefs must be seven packed int32 fields");

// Beside the game a settings file keeps its old place (the one-byte files in
// data/); per user, the three files share the settings folder. Empty when
// there is no settings folder (no home).
std::string settingsPath(const char* name, bool inDataFolder) {
  if (KeepsFilesBesideGame()) return GetBaseFolder() + (inDataFolder ? "/data/" : "/") + name;
  const std::string folder = GetSettingsFolder();
  return folder.empty() ? folder : folder + "/" + name;
}

// A folder that refuses one settings file refuses the others too: one box
// per folder tells the player, later failures only go to the terminal.
std::set<std::string> foldersReported;

void storeFile(const std::string& path, const void* bytes, size_t size) {
  if (WriteFileAtomically(path, bytes, size)) return;
  const std::string why = path.empty() ? "no home folder to keep settings in" : path + ": " + std::strerror(errno);
  const std::string text = "Vessa could not save its settings (" + why + "). The previous settings are kept.";
  if (!foldersReported.insert(path.substr(0, path.find_last_of('/') + 1)).second) {
    std::fprintf(stderr, "%s\n", text.c_str());
    return;
  }
  ReportError("Settings not saved", text.c_str());
}

// Up to `size` bytes of a settings file. A missing file is the usual case
// and goes unsaid; anything else that is not a readable file (a FIFO or a
// folder in its place) is left unread and noted on the terminal.
bool readSettings(const std::string& path, size_t size, std::vector<uint8_t>& bytes) {
  if (path.empty()) return false;
  std::string why;
  if (ReadRegularFile(path, size, bytes, why)) return true;
  if (errno != ENOENT) std::fprintf(stderr, "vessa: settings file %s not read: %s\n", path.c_str(), why.c_str());
  return false;
}

void loadByte(const char* name, uint8_t& value) {
  std::vector<uint8_t> bytes;
  if (readSettings(settingsPath(name, true), 1, bytes) && !bytes.empty()) value = bytes[0];
}

void saveByte(const char* name, uint8_t value) { storeFile(settingsPath(name, true), &value, 1); }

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
  std::vector<uint8_t> bytes;
  if (!readSettings(settingsPath("prefs.raw", false), kPrefsBytes, bytes)) return;
  // A shorter file (an older or damaged one) sets the whole fields it holds;
  // the rest keep their current values.
  prefsFromBytes(bytes.data(), static_cast<int>(bytes.size()), prefs);
  clampPrefs(prefs);
  menuGameType = prefs.gameType;
}

void savePrefs() {
  prefs.gameType = menuGameType;
  uint8_t bytes[kPrefsBytes];
  prefsToBytes(prefs, bytes);
  storeFile(settingsPath("prefs.raw", false), bytes, sizeof bytes);
}

std::string settingsTextPath(const char* name) { return settingsPath(name, false); }

bool readSettingsText(const char* name, std::string& text) {
  FILE* f = std::fopen(settingsTextPath(name).c_str(), "rb");
  if (!f) return false;
  text.clear();
  char buffer[4096];
  // A settings file is small; a huge one is not ours.
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0 && text.size() < (1u << 20)) text.append(buffer, got);
  std::fclose(f);
  return true;
}

void storeSettingsText(const char* name, const std::string& text) {
  storeFile(settingsTextPath(name), text.data(), text.size());
}

void loadWindowedSetting() { loadByte("fullscreen.stt", windowed); }
void saveWindowedSetting() { saveByte("fullscreen.stt", windowed); }
bool windowSizeFromText(const std::string& text, KWindowSize& size) {
  constexpr int kLargest = 16384;
  int width = 0, height = 0, maximised = 0;
  char end = 0;
  if (std::sscanf(text.c_str(), "%5d %5d %1d%c", &width, &height, &maximised, &end) != 4 || end != '\n')
    return false;
  if (width < 1 || height < 1 || width > kLargest || height > kLargest || maximised > 1 || maximised < 0)
    return false;
  size = {width, height, maximised == 1};
  return true;
}

std::string windowSizeToText(const KWindowSize& size) {
  return std::to_string(size.width) + " " + std::to_string(size.height) + " " + (size.maximised ? "1" : "0") +
         "\n";
}

KWindowSize loadWindowSize() {
  KWindowSize size;
  FILE* f = std::fopen(settingsPath("window.stt", true).c_str(), "rb");
  if (!f) return size;
  char text[32] = {};
  const size_t got = std::fread(text, 1, sizeof text - 1, f);
  std::fclose(f);
  windowSizeFromText(std::string(text, got), size);
  return size;
}

void saveWindowSize(const KWindowSize& size) {
  if (size.width <= 0) return;
  const std::string text = windowSizeToText(size);
  storeFile(settingsPath("window.stt", true), text.data(), text.size());
}

bool startupDialogSkipped() {
  uint8_t skipped = 0;
  loadByte("startup.stt", skipped);
  return skipped == 1;
}

void setStartupDialogSkipped(bool skipped) { saveByte("startup.stt", skipped ? 1 : 0); }

void loadGamepadSetting() { loadByte("gamepad.stt", useGamepad); }
void saveGamepadSetting() { saveByte("gamepad.stt", useGamepad); }
