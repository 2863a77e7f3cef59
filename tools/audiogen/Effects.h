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

// All thirteen effects, each already levelled for the volume the game plays
// it at.
std::vector<EffectSound> makeEffects();

}  // namespace audiogen
