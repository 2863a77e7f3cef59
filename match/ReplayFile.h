// Replay files on disk.
#pragma once

#include <string>

#include "match/Replay.h"

// Reads and checks a whole replay of this build. False with one line in
// `error` ("FILE: what is wrong") when it cannot.
bool loadReplay(const std::string& path, Replay& replay, std::string& error);
// Written through a temporary file and a rename; false when any step fails.
bool saveReplay(const std::string& path, const Replay& replay);
