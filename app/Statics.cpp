#include "app/Statics.h"

// Built in this order before main runs, destroyed in the reverse order.
KScreen screen;
PieceQueue pieceQueue;
Board leftBoard(pieceQueue, 0);
Board rightBoard(pieceQueue, 1);
// The LevelTable (cpu/LevelTable.cpp) holds plain values only: it is ready
// before any constructor runs, whatever the order of files.
KLogFiles logFiles(2);  // mode 2 opens no log file
