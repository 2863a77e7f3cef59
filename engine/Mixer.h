// Our own software mixer: every sound is a SoundBuffer of 16-bit PCM at the
// device rate, mono or stereo, played once or looped, with its own volume.
// The device callback calls Mixer::Mix; it never allocates, and it holds the
// mixer's lock only while it sums one block. The main thread and the music
// worker take the same lock for the few instructions of each buffer call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/PeakLimiter.h"

class SoundBuffer;
class SoundEvent;

class Mixer {
 public:
  explicit Mixer(int rate);
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  int Rate() const { return rate_; }
  // Fills `frames` interleaved stereo frames. Called by the audio thread.
  void Mix(int16_t* out, int frames);
  // The game's own output: the whole mix lifted to a desktop's loudness and
  // held under the true-peak ceiling (SoundVolume.h), a few milliseconds
  // late. Off (as made), the mix is the plain sum of the voices, clipped.
  void SetDesktopOutput(bool on);

 private:
  friend class SoundBuffer;
  static constexpr int kBlockFrames = 256;
  static constexpr size_t kMaxBuffers = 256;

  int rate_;
  std::mutex lock_;
  std::vector<SoundBuffer*> buffers_;
  float sum_[kBlockFrames * 2];
  bool desktop_ = false;
  PeakLimiter limiter_;
};

// One voice of the mixer. Its samples live as long as the buffer; it is
// attached to the mixer while it exists.
class SoundBuffer {
 public:
  // A zeroed buffer of `frames` frames of `channels` (1 or 2) channels.
  SoundBuffer(Mixer& mixer, int channels, size_t frames);
  // A buffer that holds `samples` from the start, so the mixer is never
  // held up while a long sound is copied in.
  SoundBuffer(Mixer& mixer, int channels, std::vector<int16_t> samples);
  ~SoundBuffer();
  SoundBuffer(const SoundBuffer&) = delete;
  SoundBuffer& operator=(const SoundBuffer&) = delete;

  int Channels() const { return channels_; }
  size_t Frames() const { return frames_; }

  // Copies frames into the buffer from `firstFrame` on (cut at its end).
  void Write(size_t firstFrame, const int16_t* samples, size_t frames);
  void Clear();
  void Play(bool loop);
  void Stop();
  // Play position back to the start.
  void Rewind();
  bool IsPlaying() const;
  // Hundredths of a decibel, 0 (full) down to -10000 (silent).
  void SetVolume(int32_t hundredthsOfDecibel);
  int32_t GetVolume() const;
  // Events signalled when the play position reaches the start of the
  // buffer and its middle (the halves of a stream). nullptr for none.
  void SetNotifications(SoundEvent* atStart, SoundEvent* atMiddle);

 private:
  friend class Mixer;
  // Adds up to `frames` frames into the mixer's sum; under the mixer's lock.
  void MixInto(float* sum, int frames);

  Mixer& mixer_;
  int channels_;
  size_t frames_;
  std::vector<int16_t> samples_;
  size_t position_ = 0;
  bool playing_ = false;
  bool looping_ = false;
  bool justStarted_ = false;
  int32_t volume_ = 0;
  float gain_ = 1.0f;
  SoundEvent* atStart_ = nullptr;
  SoundEvent* atMiddle_ = nullptr;
};
