// Files written whole or not at all, and the folders they go into. Plain
// POSIX: the headless tools use it as well as the game.
#pragma once

#include <cstddef>
#include <string>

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
