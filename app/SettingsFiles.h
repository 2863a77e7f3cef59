// The settings files: the dialog's two one-byte files and the 28-byte
// prefs.raw of the menus' preferences.
#pragma once

#include <cstdint>
#include <string>

#include <string>

#include "engine/KScreen.h"
#include "settings/Prefs.h"

constexpr int kPrefsFields = 7;
constexpr int kPrefsBytes = kPrefsFields * 4;

void loadPrefs();
void savePrefs();
void loadWindowedSetting();
void saveWindowedSetting();
// window.stt: the windowed window's size as the player left it. A missing
// or damaged file gives width 0 (the screen then picks the size).
KWindowSize loadWindowSize();
void saveWindowSize(const KWindowSize& size);
void loadGamepadSetting();
void saveGamepadSetting();

// The choice to start straight into the game, without the start-up dialog
// (startup.stt, one byte beside the dialog's two); saved when it changes.
bool startupDialogSkipped();
void setStartupDialogSkipped(bool skipped);

// A text settings file of its own beside prefs.raw: false when it cannot be
// read; a failed save keeps the old file and says so, as for prefs.raw.
bool readSettingsText(const char* name, std::string& text);
void storeSettingsText(const char* name, const std::string& text);
// Where such a file is kept (empty without a settings folder).
std::string settingsTextPath(const char* name);

// The prefs.raw layout: seven little-endian int32, field by field, so the
// file reads the same on every machine.
void prefsToBytes(const Prefs& p, uint8_t out[kPrefsBytes]);
// Takes over only the whole fields among the first `size` bytes.
void prefsFromBytes(const uint8_t* bytes, int size, Prefs& p);
void clampPrefs(Prefs& p);

// window.stt's text, one line "WIDTH HEIGHT MAXIMISED" (0 or 1). False,
// with `size` untouched, for anything else or a size out of reason.
bool windowSizeFromText(const std::string& text, KWindowSize& size);
std::string windowSizeToText(const KWindowSize& size);
