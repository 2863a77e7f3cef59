// The replays screen: the recordings of the replays folder, newest first,
// each with when it ended, its mode and game type, the two sides' faces,
// the result and its length. A recording is watched, kept (never pruned) or
// deleted (after a question) with the keys, the pads or the mouse.
#pragma once

#include <string>

#include "app/MenuStage.h"
#include "app/ReplayFolder.h"

// What a row of the screen writes about a recording.
struct RecordingLines {
  std::string when;    // "2026-12-14 10:31", local time
  std::string kind;    // "Flood, 1 player"
  std::string result;  // "Won 2-1", "Right won 0-2", "" when not known
  std::string length;  // match time, "3:07"
};
RecordingLines recordingLines(const RecordingEntry& entry);

// The two faces a row shows, as picture names.
struct RecordingFaces {
  std::string left, right;
};
RecordingFaces recordingFaces(const Replay& header);

void runReplayBrowser(MenuStage& stage);
