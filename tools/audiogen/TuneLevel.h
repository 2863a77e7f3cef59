#pragma once
// Measures the music as the game plays it: the module rendered by the
// game's module player (DUMB) at full volume, the way the engine asks for it.
#include <cstdint>
#include <vector>

namespace audiogen {

// RMS in dBFS over both channels of `seconds` of the module in `xmBytes`
// played from `order`; -200 when the module does not load.
double tuneRmsDb(const std::vector<std::uint8_t>& xmBytes, int order, double seconds);

}  // namespace audiogen
