// libFuzzer entry over the WAV reader: any bytes must either be refused or
// give a sound that converts to the device rate without reading outside the
// input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/PcmSound.h"
#include "engine/Resampler.h"
#include "engine/WavReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PcmSound sound;
  if (!ReadWav(data, size, &sound)) return 0;
  if (sound.channels < 1 || sound.channels > 2 || sound.Frames() == 0 ||
      sound.samples.size() != sound.Frames() * sound.channels) {
    std::abort();
  }
  // Keep the conversion small enough for the fuzzer to stay quick.
  if (ResampledFrames(sound, 44100) <= 2048) {
    const PcmSound converted = Resample(sound, 44100);
    if (converted.Frames() != ResampledFrames(sound, 44100)) std::abort();
  }
  return 0;
}
