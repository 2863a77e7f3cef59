#pragma once
// The game's output as a player hears it: a sound played through the
// engine's own mixer at a slider level and a play volume, lifted to a
// desktop's loudness and limited as the game's output is, and read with
// the loudness meter. The generator reports with it, the tests check with it.
#include <cstdint>
#include <vector>

#include "tools/audiogen/Synth.h"
#include "tools/loudness/Meter.h"

namespace audiogen {

// The options screen's slider levels, 0..14; the default ones and the top.
struct Levels {
  int music;
  int effects;
};
Levels defaultLevels();
constexpr Levels kTopLevels{14, 14};

// `seconds` of the module from `order` as the game plays it at `levels`.
loudness::Reading heardTune(const std::vector<std::uint8_t>& xmBytes, int order, double seconds, Levels levels);

// A mono effect played once at `volume` (its play volume) at `levels`,
// followed by enough silence for the meter's 400 ms window.
loudness::Reading heardEffect(const Buffer& samples, int volume, Levels levels);

}  // namespace audiogen
