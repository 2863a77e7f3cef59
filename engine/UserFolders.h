// Where the game keeps what it writes. A game whose own folder holds its
// data and is writable (the build tree, a portable copy) keeps everything
// beside itself, as it always has; an installed game writes per user under
// the XDG base directories, never into its installed folders.
#pragma once

#include <cstddef>
#include <string>

// True when the game writes beside itself: its data folder is the one
// beside the executable and both folders are writable.
bool KeepsFilesBesideGame();

// The settings files' folder: the base folder when the game keeps its files
// beside itself, else $XDG_CONFIG_HOME/vessa (default ~/.config/vessa).
// No trailing '/'.
std::string GetSettingsFolder();
// Everything else the game writes (replays): the base folder when the game
// keeps its files beside itself, else $XDG_DATA_HOME/vessa (default
// ~/.local/share/vessa).
std::string GetUserDataFolder();

// Creates `path` and any missing parents. Returns false when it cannot.
bool MakeFolders(const std::string& path);

// Writes a whole file through a temporary file in the same folder, flushed
// to disk and renamed over the old one, so a crash, a kill or a full disk
// never leaves a truncated file. Creates the folder when missing. Returns
// false, with the old file untouched and errno telling why, when any step
// fails; the caller decides how to tell the player.
bool WriteFileAtomically(const std::string& path, const void* data, size_t size);

// Tests stop a write between the finished temporary file and the rename.
using BeforeRenameHook = void (*)(const char* temporaryPath);
void SetBeforeRenameHookForTesting(BeforeRenameHook hook);
