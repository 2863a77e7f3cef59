// vessa-sim online with a rendezvous server: hosts a room and prints its
// code, or joins one by its code as a player or a watcher, and prints the
// candidates the two sides exchanged.
#pragma once

#include <cstdio>

// True for "online ... --server ...": the room options, not the others.
bool isRoomCommand(int argc, const char* const* argv);
int runRoomCommand(int argc, const char* const* argv, FILE* out, FILE* err);
