#include "app/Statics.h"

// Built in this order before main runs, destroyed in the reverse order.
KScreen screen;
BoardSounds boardSounds;
MatchState gameMatch;
KLogFiles logFiles(2);  // mode 2 opens no log file
