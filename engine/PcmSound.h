// A decoded sound: interleaved signed 16-bit samples, 1 or 2 channels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct PcmSound {
  int channels = 0;
  int rate = 0;
  std::vector<int16_t> samples;

  size_t Frames() const { return channels > 0 ? samples.size() / channels : 0; }
};
