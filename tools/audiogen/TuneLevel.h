#pragma once
// Measures the music as the game plays it: the module rendered by the
// game's module player (DUMB) at full volume, the way the engine asks for it.
#include <cstdint>
#include <vector>

#include "tools/audiogen/GameVolumes.h"

namespace audiogen {

// `seconds` of the module in `xmBytes` played from `order`: interleaved
// stereo at 44.1 kHz, full scale 1.0; empty when the module does not load.
std::vector<float> renderTune(const std::vector<std::uint8_t>& xmBytes, int order, double seconds);

// RMS in dBFS over both channels of renderTune; -200 for silence.
double tuneRmsDb(const std::vector<std::uint8_t>& xmBytes, int order, double seconds);

// RMS in dBFS of the music an effect is heard over: the two match tunes
// together, or the menu tune; 90 s of each, longer than any tune's loop.
double backdropRmsDb(const std::vector<std::uint8_t>& xmBytes, Backdrop backdrop);

}  // namespace audiogen
