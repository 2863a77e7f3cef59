// The trace of a recording from any of its frames on, reached through
// the replay seeker's keyframes: the lines the whole replay's trace has
// from that frame, its round and match lines included.
#pragma once

#include <cstdint>
#include <cstdio>

#include "match/Replay.h"
#include "sim/SimRun.h"

struct MatchResult;

// Plays `replay` (the generator already seeded as for its whole trace) and
// writes the trace from match frame `from` on (0 and 1: from the first).
// The match's result comes back; offTrack set when the match left its
// recording.
MatchResult traceReplayFrom(const Replay& replay, uint32_t from, FILE* trace, bool& offTrack);

// The trace written to `out` itself ("--trace -"); false after saying why
// on `err`.
bool openStandardTrace(FILE* out, FILE* err, TraceFile& trace);
