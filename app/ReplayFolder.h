// The replays folder: every match the game plays is kept there, named by
// the local date and time it ended; the newest kReplaysKept stay.
#pragma once

#include <string>
#include <vector>

#include "match/Replay.h"

constexpr size_t kReplaysKept = 100;

// GetUserDataFolder() + "/replays".
std::string replayFolder();
// Writes the recording and drops the oldest beyond kReplaysKept. A failure
// is only logged: the player's match is over and nothing else depends on
// the file.
void keepReplay(const Replay& replay);
// The newest replay file of the folder, or "" when there is none.
std::string newestReplay();
// The folder's replay file names, oldest first.
std::vector<std::string> replayFiles(const std::string& folder);
// Loads a replay file; an unreadable or refused file gets the error box and
// false.
bool readReplayFile(const std::string& path, Replay& replay);
// Loads and watches a replay file, as readReplayFile refuses it.
bool watchReplayFile(const std::string& path);
