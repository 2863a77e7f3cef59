// Master, the opponent beyond the ladder. For each pair it searches every
// placement of the falling pair and of the next one, weighs the chains they
// fire against the chains the well could still fire, watches the other
// Board to decide when to fire, and walks the pair there with the same
// commands as the other opponents. The search is spread over the first
// frames of the pair; nothing but the match's state goes into a choice.
#pragma once

#include "cpu/CpuCommand.h"

class Board;
class CpuPlayer;

// Master's command for this frame. `rival` is the other Board, or null.
CpuCommand masterCommand(CpuPlayer& cpu, const Board* rival);
