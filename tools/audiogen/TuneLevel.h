#pragma once
// Measures the music as the game plays it: the module rendered by the
// game's module player (DUMB) at full volume, the way the engine asks for it.
#include <cstdint>
#include <vector>

#include "tools/audiogen/GameVolumes.h"

namespace audiogen {

// RMS in dBFS over both channels of `seconds` of the module in `xmBytes`
// played from `order`; -200 when the module does not load.
double tuneRmsDb(const std::vector<std::uint8_t>& xmBytes, int order, double seconds);

// RMS in dBFS of the music an effect is heard over: the two match tunes
// together, or the menu tune; 90 s of each, longer than any tune's loop.
double backdropRmsDb(const std::vector<std::uint8_t>& xmBytes, Backdrop backdrop);

}  // namespace audiogen
