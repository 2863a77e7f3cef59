// The three modes of vessa-sim. Each writes its report to `out` and returns
// the exit code; a problem with the input is one line on `err` and code 2.
#pragma once

#include <cstdio>

#include "sim/SimCommand.h"

constexpr int kSimBadInput = 2;

int runMatchMode(const SimCommand& command, FILE* out, FILE* err);
int runLadderMode(const SimCommand& command, FILE* out, FILE* err);
int runScenarioMode(const SimCommand& command, FILE* out, FILE* err);
int runReplayMode(const SimCommand& command, FILE* out, FILE* err);
int runSim(int argc, const char* const* argv, FILE* out, FILE* err);
