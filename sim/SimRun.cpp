/*
 * Dispatches vessa-sim command lines to their modes and runs the modes that need no network: a
 * series of seeded matches with optional replay recording, a replay played back or continued from
 * a frame, a round-robin ladder of opponents, a rollback sync test, and a check of the rules
 * fingerprint. runSim parses the command, prints help or version, and otherwise switches on the
 * mode. Each mode returns an exit code: kSimBadInput for bad input, kSimMatchStopped for a failed
 * check. Modes that play matches call applySimSettings before building their SimTable, and the
 * timed ones report frames per second from steady-clock seconds.
 */
#include "sim/SimRun.h"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "match/VersionText.h"
#include "match/ReplayFile.h"
#include "match/RulesVersion.h"
#include "sim/SyncTest.h"
#include "match/ReplayInput.h"
#include "sim/SimMatch.h"
#include "sim/ReplayTrace.h"
#include "sim/SimRoom.h"

namespace {

using Clock = std::chrono::steady_clock;

// Fractional seconds on the steady clock, so a change to the system clock cannot skew the
// throughput line.
double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void printThroughput(FILE* out, int64_t frames, double seconds) {
  // A zero elapsed time prints a rate of 0 instead of dividing by zero; 6000 frames in 1.5 s
  // prints 4000 frames/s.
  const double rate = seconds > 0.0 ? static_cast<double>(frames) / seconds : 0.0;
  std::fprintf(out, "%lld frames in %.3f s: %.0f frames/s\n", static_cast<long long>(frames), seconds, rate);
}

}  // namespace

// Mode "w" truncates an existing file, and the TraceFile closes it when it goes out of scope.
bool openTrace(const SimCommand& command, FILE* err, TraceFile& trace) {
  if (command.trace.empty()) return true;
  trace.reset(std::fopen(command.trace.c_str(), "w"));
  if (trace) return true;
  std::fprintf(err, "vessa-sim: cannot write trace file '%s'\n", command.trace.c_str());
  return false;
}

void printMatchLine(FILE* out, int32_t index, const MatchResult& r, const std::string& more) {
  // Any winner other than 0 or 1 prints "none"; the index is printed from 1, so index 0 is "match
  // 1".
  const char* winner = r.winner == 0 ? "left" : r.winner == 1 ? "right" : "none";
  std::fprintf(out, "match %d: winner %s, rounds %d, frames %lld, scores %d:%d%s\n", index + 1, winner, r.rounds,
               static_cast<long long>(r.frames), r.scores[0], r.scores[1], more.c_str());
}

// The RecordingInput wraps the computer input and writes the inputs it hands out into the match's
// replay; finish then gives the replay the table's final state.
int runMatchMode(const SimCommand& command, FILE* out, FILE* err) {
  TraceFile trace;
  if (!openTrace(command, err, trace)) return kSimBadInput;
  applySimSettings(command);
  SimTable table;
  int wins[2] = {0, 0};
  int64_t frames = 0;
  const Clock::time_point start = Clock::now();
  for (int32_t m = 0; m < command.matches; ++m) {
    Replay replay = simReplayHeader(command, command.left, command.right);
    // The computer's seeds come from command.seed and the match index, so the same command plays
    // the same matches again.
    MatchInput computer(simRoundSeeds(command.seed, m));
    RecordingInput recorder(computer, replay);
    const MatchResult r = runSimMatch(table, command, m, command.left, command.right, trace.get(), recorder);
    recorder.finish(table.state());
    frames += r.frames;
    // A match without a winner counts for neither side.
    if (r.winner >= 0) ++wins[r.winner];
    printMatchLine(out, m, r);
    // A failed save stops the series at once with code 2, after that match's line was printed.
    if (!command.record.empty() && !saveReplay(command.record, replay)) {
      std::fprintf(err, "vessa-sim: cannot write replay file '%s'\n", command.record.c_str());
      return kSimBadInput;
    }
  }
  const double seconds = secondsSince(start);
  std::fprintf(out, "wins: left %d, right %d\n", wins[0], wins[1]);
  printThroughput(out, frames, seconds);
  return 0;
}

namespace {
int leftRecording(const SimCommand& command, FILE* err, uint32_t played, const Replay& replay) {
  std::fprintf(err, "vessa-sim: %s: the match left its recording after %u of %u frames\n",
               command.inputFile.c_str(), played, replay.frames);
  return kSimBadInput;
}

// Copies the takeover settings from the command into a PlayOnRequest; playOnFrom fills `recording`
// and `r`, or `error` when it refuses.
int playOnMode(const SimCommand& command, const Replay& replay, FILE* trace, FILE* out, FILE* err) {
  PlayOnRequest request;
  request.from = static_cast<uint32_t>(command.from);
  request.side = command.take;
  request.level = command.level;
  request.inputSeed = command.inputSeed;
  request.maxFrames = command.maxFrames;
  Replay recording;
  MatchResult r;
  std::string error;
  if (!playOnFrom(replay, request, trace, recording, r, error)) {
    std::fprintf(err, "vessa-sim: %s: %s\n", command.inputFile.c_str(), error.c_str());
    return kSimBadInput;
  }
  // With "-" the trace was opened on `out`, so the match line is left out and `out` carries the
  // trace alone.
  if (command.trace != "-") printMatchLine(out, 0, r, takeoverText(recording));
  if (!command.record.empty() && !saveReplay(command.record, recording)) {
    std::fprintf(err, "vessa-sim: cannot write replay file '%s'\n", command.record.c_str());
    return kSimBadInput;
  }
  return 0;
}
}  // namespace

// Three paths: a takeover when --take names a side, a traced replay when --from is past frame 1 or
// the trace goes to `out`, and otherwise a timed playback of the whole recording.
int runReplayMode(const SimCommand& command, FILE* out, FILE* err) {
  Replay replay;
  std::string error;
  if (!loadReplay(command.inputFile, replay, error)) {
    std::fprintf(err, "vessa-sim: %s\n", error.c_str());
    return kSimBadInput;
  }
  TraceFile trace;
  if (command.trace == "-" ? !openStandardTrace(out, err, trace) : !openTrace(command, err, trace)) return kSimBadInput;
  // Only the replay's difficulty is applied, with every other setting at its default.
  SimCommand settings;
  settings.difficulty = replay.difficulty;
  applySimSettings(settings);
  if (command.take >= 0) return playOnMode(command, replay, trace.get(), out, err);
  if (command.from > 1 || command.trace == "-") {
    bool offTrack = false;
    const MatchResult r = traceReplayFrom(replay, static_cast<uint32_t>(command.from),
                                          trace ? trace.get() : nullptr, offTrack);
    if (command.trace != "-") printMatchLine(out, 0, r, takeoverText(replay));
    // `offTrack` is set when the inputs leave the recording; the frames played up to then go into
    // the message.
    return offTrack ? leftRecording(command, err, static_cast<uint32_t>(r.frames), replay) : 0;
  }
  SimTable table;
  ReplayInput input(replay);
  input.steer(table.state());
  const Clock::time_point start = Clock::now();
  const MatchResult r = playSimMatch(table, replayConfig(replay), 0, command.maxFrames, trace.get(), input);
  const double seconds = secondsSince(start);
  printMatchLine(out, 0, r, takeoverText(replay));
  printThroughput(out, r.frames, seconds);
  // The result and throughput lines are printed even when the playback left its recording; the
  // code is then 2.
  if (input.offTrack()) return leftRecording(command, err, input.framesPlayed(), replay);
  return 0;
}

// Every ordered pairing, including each opponent against itself, plays command.matches matches: 3
// opponents and 10 matches make 90 matches. `err` goes unused.
int runLadderMode(const SimCommand& command, FILE* out, FILE*) {
  applySimSettings(command);
  SimTable table;
  const std::vector<int32_t>& ops = command.opponents;
  int64_t frames = 0;
  const Clock::time_point start = Clock::now();
  const int32_t groupSize = simRules(command).groupSize();
  std::fprintf(out, "ladder: rule set %d, difficulty %d, group size %d, %d matches per pairing, seed %u\n",
               ruleSetNumber(command.ruleSet), command.difficulty, groupSize, command.matches,
               command.seed);
  std::fprintf(out, "win rate of the left opponent (row) against the right one (column)\n");
  std::fprintf(out, "%10s", "left\\right");
  for (int32_t o : ops) std::fprintf(out, " %7d", o);
  std::fprintf(out, " %7s\n", "all");
  for (int32_t a : ops) {
    std::fprintf(out, "%10d", a);
    int rowWins = 0;
    int rowMatches = 0;
    for (int32_t b : ops) {
      int wins = 0;
      for (int32_t m = 0; m < command.matches; ++m) {
        const MatchResult r = runSimMatch(table, command, m, a, b, nullptr);
        frames += r.frames;
        // Only left wins count, so draws and right wins both lower the rate: 7 left wins in 10
        // prints " 70.0%".
        if (r.winner == 0) ++wins;
      }
      rowWins += wins;
      rowMatches += command.matches;
      std::fprintf(out, " %6.1f%%", 100.0 * wins / command.matches);
    }
    // The row total is over matches times the number of opponents: 13 wins over 2 opponents of 10
    // matches prints " 65.0%".
    std::fprintf(out, " %6.1f%%\n", 100.0 * rowWins / rowMatches);
  }
  printThroughput(out, frames, secondsSince(start));
  return 0;
}

int runSyncTestMode(const SimCommand& command, FILE* out, FILE* err) {
  SyncTestSettings settings;
  settings.rules = simRules(command);
  settings.seed = command.seed;
  // A negative --frames keeps the default frame count of SyncTestSettings.
  if (command.frames >= 0) settings.frames = command.frames;
  settings.rollback = command.rollback;
  int64_t frames = 0;
  const int64_t differs = runSyncTest(settings, frames);
  if (differs != 0) {
    std::fprintf(err, "vessa-sim: synctest: frame %lld came out different after a rollback of %d frames\n",
                 static_cast<long long>(differs), settings.rollback);
    // A differing frame is a failed check, code 1, not bad input.
    return kSimMatchStopped;
  }
  std::fprintf(out, "synctest: rule set %d, %lld frames, each rolled back %d frames: the same every time\n",
               ruleSetNumber(command.ruleSet), static_cast<long long>(frames), settings.rollback);
  return 0;
}

// The computed fingerprint is always printed; a mismatch with the stored value returns 1.
int runRulesVersionMode(FILE* out, FILE* err) {
  const std::string computed = computeRulesFingerprint();
  std::fprintf(out, "rules %s\n", computed.c_str());
  if (computed != rulesVersion()) {
    std::fprintf(err,
                 "vessa-sim: the rules changed: this build says rules %s, they play as %s; write the new value "
                 "into match/RulesVersion.cpp\n",
                 rulesVersion().c_str(), computed.c_str());
    return kSimMatchStopped;
  }
  return 0;
}

int runSim(int argc, const char* const* argv, FILE* out, FILE* err) {
  SimCommand command;
  std::string error;
  if (!parseSimCommand(argc, argv, command, error)) {
    std::fprintf(err, "vessa-sim: %s\n%sTry 'vessa-sim --help' for more information.\n", error.c_str(),
                 simSynopsis());
    return kSimBadInput;
  }
  // Help wins when both flags are given.
  if (command.help || command.version) {
    std::fputs(command.help ? simUsage() : versionText("vessa-sim").c_str(), out);
    return 0;
  }
  switch (command.mode) {
    case SimMode::match:
      return runMatchMode(command, out, err);
    case SimMode::ladder:
      return runLadderMode(command, out, err);
    case SimMode::scenario:
      return runScenarioMode(command, out, err);
    case SimMode::replay:
      return runReplayMode(command, out, err);
    case SimMode::online:
      // Without a server the match runs directly against another process; with one it goes through
      // a rendezvous room.
      return command.server.empty() ? runOnlineMode(command, out, err) : runRoomMode(command, out, err);
    case SimMode::synctest:
      return runSyncTestMode(command, out, err);
    case SimMode::rulesVersion:
      return runRulesVersionMode(out, err);
  }
  // Reached only when `mode` holds a value outside the listed cases.
  return kSimBadInput;
}
