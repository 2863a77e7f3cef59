// Replay files on disk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "match/Replay.h"

// Reads and checks a whole replay of this build. False with one line in
// `error` ("FILE: what is wrong") when it cannot.
bool loadReplay(const std::string& path, Replay& replay, std::string& error);
// The file's bytes, unchecked. Only a regular file of a replay's size is
// read; false with one line in `error` otherwise.
bool readReplayBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);
// Written through a temporary file and a rename; false, with errno telling
// why, when any step fails.
bool saveReplay(const std::string& path, const Replay& replay);
