// Where the game keeps what it writes. A game whose own folder holds its
// data and is writable (the build tree, a portable copy) keeps everything
// beside itself, as it always has; an installed game writes per user under
// the XDG base directories, never into its installed folders.
#pragma once

#include <cstddef>
#include <string>

#include "engine/AtomicFile.h"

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

