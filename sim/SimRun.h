// The three modes of vessa-sim. Each writes its report to `out` and returns
// the exit code; a problem with the input is one line on `err` and code 2.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "sim/SimCommand.h"

constexpr int kSimBadInput = 2;
// The online match ended without a result (lost connection, desync, the
// other build, the peer leaving).
constexpr int kSimMatchStopped = 1;

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using TraceFile = std::unique_ptr<FILE, FileCloser>;
// Opens the command's trace file when it names one; false after saying why
// on `err`.
bool openTrace(const SimCommand& command, FILE* err, TraceFile& trace);

struct MatchResult;
// "match N: winner ..., scores A:B" and `more`, one line.
void printMatchLine(FILE* out, int32_t index, const MatchResult& r, const std::string& more = "");

int runMatchMode(const SimCommand& command, FILE* out, FILE* err);
int runLadderMode(const SimCommand& command, FILE* out, FILE* err);
int runScenarioMode(const SimCommand& command, FILE* out, FILE* err);
int runReplayMode(const SimCommand& command, FILE* out, FILE* err);
// Plays one match against another process over the network.
int runOnlineMode(const SimCommand& command, FILE* out, FILE* err);

class KDatagramLink;
class MatchFollower;
struct MatchSetUp;

// What a room adds to an online match of the headless tool.
struct OnlineSimRoom {
  // Once a real frame, from the handshake to the end: the room and its
  // watchers.
  std::function<void()> eachFrame;
  // Host: after the handshake, the match waits until this says yes.
  std::function<bool()> readyToStart;
  // Host: hears every confirmed frame (the watchers' feed).
  MatchFollower* follower = nullptr;
  // The path the link took, for the result line (with the round trip).
  std::function<std::string()> path;
  // When this side asked to join (the clock's milliseconds): the time to
  // the first frame is reported; -1 not.
  int64_t joinedAtMs = -1;
};
// The clock of the online matches, in milliseconds.
int64_t onlineSimClockMs();
// The host's set-up from the command.
MatchSetUp onlineSimSetUp(const SimCommand& command);
// One side of an online match over `link`, from the handshake to the
// result lines; the command says which side (--host, --host-room: the host).
int playOnlineSim(const SimCommand& command, KDatagramLink& link, FILE* out, FILE* err, const OnlineSimRoom& room);
// A watcher's view of the match the host feeds over `link`.
int watchOnlineSim(const SimCommand& command, KDatagramLink& link, FILE* out, FILE* err, const OnlineSimRoom& room);
int runSim(int argc, const char* const* argv, FILE* out, FILE* err);
