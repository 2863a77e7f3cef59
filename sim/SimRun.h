// The three modes of vessa-sim. Each writes its report to `out` and returns
// the exit code; a problem with the input is one line on `err` and code 2.
#pragma once

#include <cstdint>
#include <cstdio>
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
int runSim(int argc, const char* const* argv, FILE* out, FILE* err);
