#pragma once
// The game's sound effects, synthesised as mono 44.1 kHz signals.
#include <string>
#include <vector>

#include "tools/audiogen/Synth.h"

namespace audiogen {

struct EffectSound {
  std::string fileName;  // under data/audio
  Buffer samples;
};

// The highest peak of any effect file.
constexpr double kEffectPeakDb = -2.5;

// All thirteen effects, each levelled for the volume the game plays it at.
std::vector<EffectSound> makeEffects();

}  // namespace audiogen
