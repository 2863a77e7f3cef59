#include "match/RunMatch.h"

// Stand-in until the match itself is built: the menu comes straight back.
void runMatch(int, int) {}
