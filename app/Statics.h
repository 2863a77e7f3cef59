// The objects that live for the whole run of the program. They are all
// defined in Statics.cpp, one file, so that they are built in the order
// written there and destroyed in the reverse order: the screen is built
// first and destroyed last, so the window and its context outlive the rest.
#pragma once

#include "engine/KScreen.h"
#include "engine/KSystem.h"
#include "screens/BoardSounds.h"
#include "match/MatchState.h"

extern KScreen screen;
// The Boards' sounds; loading them opens the sound device.
extern BoardSounds boardSounds;
// The game's match: both Boards (left at x 20, right at x 380), the pairs
// they are dealt and everything else a match frame changes. One state
// serves every match of the run, as the Boards carry their looks from one
// match to the next.
extern MatchState gameMatch;
extern KLogFiles logFiles;
