// A decoded sound: interleaved signed 16-bit samples, 1 or 2 channels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// What the loaders accept: the rates sound cards play, and no sound longer
// than any the game plays, so a hostile header cannot make a load take long
// or allocate much.
constexpr int kMinSoundRate = 8000;
constexpr int kMaxSoundRate = 192000;
constexpr size_t kMaxSoundSeconds = 120;
// The largest sound file read whole: two minutes of 16-bit stereo at the
// highest rate, and room for its chunks.
constexpr long kMaxSoundFileBytes = 96L << 20;

inline bool SoundRateAccepted(long rate) { return rate >= kMinSoundRate && rate <= kMaxSoundRate; }
inline size_t MaxSoundFrames(int rate) { return static_cast<size_t>(rate) * kMaxSoundSeconds; }

struct PcmSound {
  int channels = 0;
  int rate = 0;
  std::vector<int16_t> samples;

  size_t Frames() const { return channels > 0 ? samples.size() / channels : 0; }
};
