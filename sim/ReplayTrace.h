// The trace of a recording from any of its frames on, reached through
// the replay seeker's keyframes: the lines the whole replay's trace has
// from that frame, its round and match lines included. And a match played
// on from any frame of a recording, one side taken over.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "match/Replay.h"
#include "sim/SimRun.h"

struct MatchResult;

// Plays `replay` (the generator already seeded as for its whole trace) and
// writes the trace from match frame `from` on (0 and 1: from the first).
// The match's result comes back; offTrack set when the match left its
// recording.
MatchResult traceReplayFrom(const Replay& replay, uint32_t from, FILE* trace, bool& offTrack);

// A match played on from a recording: from running frame `from` (0 and 1:
// the first) a seeded random hand steers `side` and the computer the other
// side, as opponent `level` (0: the computer that played it, which a side
// played by a person in the recording does not have). The hand's seed
// seeds the rounds to come as well.
struct PlayOnRequest {
  uint32_t from = 0;
  int side = 0;
  int32_t level = 0;
  uint32_t inputSeed = 1;
  int64_t maxFrames = 2000000;
};

// Plays `replay` to just before that frame and on from there, writing the
// new match's whole trace (its recording's trace) and its recording. False,
// with one line in `error`, when the recording ends before that frame or
// the computer's level is missing.
bool playOnFrom(const Replay& replay, const PlayOnRequest& request, FILE* trace, Replay& recording,
                MatchResult& result, std::string& error);

// ", played on from frame F on the left against computer N" for each
// takeover of the recording, for its report line.
std::string takeoverText(const Replay& replay);

// The trace written to `out` itself ("--trace -"); false after saying why
// on `err`.
bool openStandardTrace(FILE* out, FILE* err, TraceFile& trace);
