// Converts a decoded sound to the device rate once, at load time, with a
// Kaiser-windowed sinc filter whose cutoff sits below the lower of the two
// Nyquist frequencies, so neither images nor aliases become audible.
#pragma once

#include <cstddef>

#include "engine/PcmSound.h"

// Frames the sound will have at `rate`.
size_t ResampledFrames(const PcmSound& sound, int rate);
// A sound already at `rate` is copied unchanged.
PcmSound Resample(const PcmSound& sound, int rate);
