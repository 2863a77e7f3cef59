// The objects that live for the whole run of the program. They are all
// defined in Statics.cpp, one file, so that they are built in the order
// written there and destroyed in the reverse order: the screen is built
// first and destroyed last, so the window and its context outlive the rest.
#pragma once

#include "board/Board.h"
#include "board/PieceQueue.h"
#include "engine/KScreen.h"
#include "engine/KSystem.h"

extern KScreen screen;
// The pairs both Boards are dealt, and the two Boards (left at x 20, right
// at x 380). The first Board opens the sound device and loads the Boards'
// sound table.
extern PieceQueue pieceQueue;
extern Board leftBoard;
extern Board rightBoard;
extern KLogFiles logFiles;
