// Watching a recorded match in the game's window, with everything the match
// showed and played. P pauses, F switches fast-forward (four frames a
// picture) on and off, Escape leaves.
#pragma once

#include "match/Replay.h"

void watchReplay(const Replay& replay);
