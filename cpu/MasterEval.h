// How Master weighs a well: the chains a placement fires, the chain the
// stack could still fire with a few more drops (its potential), the room
// left, and what the other Board shows about when firing pays.
#pragma once

#include <cstdint>

#include "cpu/MasterGrid.h"
#include "cpu/MasterState.h"

// A placement that loses the round.
constexpr int32_t kLosing = -1000000000;

// What Master sees of the match when it starts thinking about a pair.
struct MasterWatch {
  int usableRows = kRows - 1;  // rows its own stack may fill
  int rivalRows = kRows - 1;
  MasterGrid rival;            // the other Board's well
  bool rivalBusy = false;      // the other Board is settling a clear
};

// Damage a chain does: drops sent, or water in the water game.
int32_t chainDamage(const ChainResult& r, const MasterRules& rules);
// The damage from which a chain is fired rather than built further.
int32_t fireThreshold(const MasterGrid& own, const MasterWatch& w, const MasterRules& rules);
// The best chain a few drops of one colour on one column would set off.
int32_t potential(const MasterGrid& g, const MasterRules& rules, int usableRows, int32_t* longest = nullptr);
// A settled well with no chain running.
int32_t evaluate(const MasterGrid& g, const MasterRules& rules, int usableRows);
// Drops a pair (MasterGrid codes, pivot first) at a placement.
bool placePair(MasterGrid& g, const uint8_t pair[2], int placement);
// The worth of placing the searched pair at `placement`, the next pair's
// best placement included when it is known.
int32_t placementValue(const MasterState& m, const MasterRules& rules, int placement);
