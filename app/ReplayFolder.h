// The replays folder: every match the game plays is kept there, named by
// the local date and time it ended ("2026-12-14_10-31-07.vsr", "_002" and
// on for more of one second). Of the game's own recordings the newest
// kReplaysKept stay, by the end time each holds; a kept recording
// ("….kept.vsr") and every other file or folder are never removed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "match/Replay.h"

constexpr size_t kReplaysKept = 100;

// GetUserDataFolder() + "/replays".
std::string replayFolder();
// Writes the recording, stamped with the time it ends, and prunes the
// folder. False when it could not be written, with errno telling why; the
// match is over and nothing else depends on the file.
bool keepReplay(const Replay& replay);
// The newest recording of the folder, or "" when there is none.
std::string newestReplay();

struct RecordingEntry {
  std::string name;
  uint64_t endTime = 0;  // the recording's own, else the file's modification time
  bool kept = false;
  // What the recording's header tells (the browser lists it); the runs,
  // seeds and events are left out.
  Replay header;
  ReplayError error = ReplayError::none;  // otherBuild: recorded under other rules
};
// The game's own recordings in `folder`: regular files named as it names
// them that hold a recording, oldest first.
std::vector<RecordingEntry> recordingsIn(const std::string& folder);
// Removes one of the game's own recordings (a regular file of its names).
// False, with errno telling why, otherwise.
bool deleteRecording(const std::string& folder, const std::string& name);
// Marks a recording kept (never pruned) or not by renaming it. False, with
// errno telling why, when the file cannot be renamed or its new name is
// taken.
bool setRecordingKept(const std::string& folder, const std::string& name, bool kept);

// Loads a replay file; an unreadable or refused file gets the error box and
// false.
bool readReplayFile(const std::string& path, Replay& replay);
// Loads and watches a replay file, as readReplayFile refuses it.
bool watchReplayFile(const std::string& path);
