// One match between the two Boards, started from the menu.
#pragma once

#include "match/MatchValues.h"

// mode is a MatchMode; gameType is the menu's game type 0..2, which selects
// the Boards' rule set.
void runMatch(int mode, int gameType);
