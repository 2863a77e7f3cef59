// The command line of `vessa`: GNU-style options, read into one value.
// Every option is one row of a table, which also writes the usage.
#pragma once

#include <cstdio>
#include <string>

#include "app/OnlineDialog.h"

// Exit statuses: a failure the player was shown, a refused command line.
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

struct CommandLine {
  bool help = false;
  bool version = false;
  bool dialog = false;   // the start-up dialog even when the player skips it
  std::string replay;    // a recording to show instead of playing
  bool online = false;   // connect `onlineRequest` after the start-up dialog
  OnlineRequest onlineRequest;
  // --server and --server-ca: kept as the setting (RoomServerSetting.h).
  RoomServer server;
};

// argv[0] is the program. False with `error` set on a refused line.
bool parseCommandLine(int argc, const char* const* argv, CommandLine& command, std::string& error);

// Reads the command line and answers --help, --version and a refused line
// on `out` or `err`. Returns the exit status to end with at once, or -1
// when the game goes on with `command`.
int readCommandLine(int argc, const char* const* argv, CommandLine& command, FILE* out, FILE* err);
