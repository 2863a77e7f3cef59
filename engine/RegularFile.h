// Reading the files a player's folders hold (settings, replays). Only a
// regular file is read: a folder, FIFO, device or socket at the path is
// refused before it is opened, and the open never waits, so nothing put in
// a file's place can stall the game or keep it deaf to quit signals.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Reads at most `limit` bytes from the start of the regular file at `path`
// (a symbolic link to one is followed). False, with `why` saying what is
// wrong in a few words, when there is no regular file there or it cannot be
// read; errno is then ENOENT when nothing is at the path.
bool ReadRegularFile(const std::string& path, size_t limit, std::vector<uint8_t>& bytes, std::string& why);
