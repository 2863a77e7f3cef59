// The game's volume scale: a level 0..99 maps to an attenuation in
// hundredths of a decibel, and a buffer volume (minus that attenuation)
// becomes a linear gain for the mixer.
#pragma once

#include <cstdint>

constexpr int32_t kSilentBufferVolume = -10000;

// Attenuation in hundredths of a decibel for a level 0..99 (clamped).
int32_t AttenuationForLevel(int32_t level);
// master × volume / 100, truncated, held to 0..99.
int32_t LevelFor(int32_t master, int32_t volume);
// 10^(bufferVolume / 2000); the silent volume gives exactly 0.
float GainForBufferVolume(int32_t bufferVolume);

// The table's levels are attenuations below full scale, and at the default
// levels they leave the game far quieter than the other programs of a
// desktop. The game's output keeps the table's steps and lifts the whole
// mix by this much, so that the default levels sound at about -23 LUFS;
// a limiter keeps the true peak of the loudest settings under the ceiling.
constexpr double kDesktopGainDb = 17.0;
constexpr double kDesktopCeilingDb = -1.5;
