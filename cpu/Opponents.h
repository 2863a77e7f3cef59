// The computer opponents a player meets: the ladder of ten, then Master.
#pragma once

#include <cstdint>

constexpr int kLastOpponent = 11;
// The opponent beyond the ladder: a deep search instead of the opponent rows.
constexpr int kMasterOpponent = 11;

// Every level past the ladder's tenth opponent is Master's.
inline bool isMasterOpponent(int32_t number) { return number >= kMasterOpponent; }
