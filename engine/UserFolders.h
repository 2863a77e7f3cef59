// Where the game keeps what it writes. A game whose own folder is writable
// (the build tree, a portable copy) keeps everything beside itself, as it
// always has; an installed game, whose folder is read-only, writes per user
// under the XDG base directories.
#pragma once

#include <cstddef>
#include <string>

// The settings files' folder: the base folder when it is writable, else
// $XDG_CONFIG_HOME/vessa (default ~/.config/vessa). No trailing '/'.
std::string GetSettingsFolder();
// Everything else the game writes (replays): the base folder when it is
// writable, else $XDG_DATA_HOME/vessa (default ~/.local/share/vessa).
std::string GetUserDataFolder();

// Creates `path` and any missing parents. Returns false when it cannot.
bool MakeFolders(const std::string& path);

// Writes a whole file through a temporary file in the same folder, flushed
// to disk and renamed over the old one, so a crash, a kill or a full disk
// never leaves a truncated file. Creates the folder when missing. Returns
// false, with the old file untouched, when any step fails; the caller
// decides how to tell the player.
bool WriteFileAtomically(const std::string& path, const void* data, size_t size);
