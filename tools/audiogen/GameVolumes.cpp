/*
 * Converts the default Prefs slider levels to dB gains via the engine's volume table, and finds
 * effects by name.
 */
#include "tools/audiogen/GameVolumes.h"

#include "settings/Prefs.h"
#include "engine/SoundVolume.h"

namespace audiogen {
namespace {

// The attenuation is read as hundredths of a dB and negated into a gain.
double gainDb(int master, int volume) { return -AttenuationForLevel(LevelFor(master, volume)) / 100.0; }

}  // namespace

double effectGainDb(int volume) { return gainDb(7 * Prefs{}.sfxLevel, volume); }

double musicGainDb() { return gainDb(7 * Prefs{}.musicLevel, kMusicVolume); }

const PlayedEffect* playedEffect(const std::string& name) {
  for (const PlayedEffect& e : kPlayedEffects)
    if (name == e.name) return &e;
  return nullptr;
}

}  // namespace audiogen
