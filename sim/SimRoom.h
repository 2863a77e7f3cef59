// vessa-sim online with a rendezvous server: hosts a room, prints its code
// and plays the match with the player who joins it, passing the match on
// to its watchers; or joins a room by its code, to play or to watch. The
// match runs over the path ICE found for each guest.
#pragma once

#include <cstdio>

#include "sim/SimCommand.h"

int runRoomMode(const SimCommand& command, FILE* out, FILE* err);
