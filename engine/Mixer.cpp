/*
 * Mixer sums every playing SoundBuffer into a float block of at most 256 stereo frames, then
 * clamps the block to 16 bits. With desktop output on, the block is first lifted by the desktop
 * gain and passed through the PeakLimiter. Each SoundBuffer adds itself to the mixer's list when
 * it is built and removes itself when destroyed. Both steps take the mixer's one lock, which every
 * buffer call also takes; MixInto runs only inside Mix, already under that lock.
 */
#include "engine/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/SoundEvent.h"
#include "engine/SoundVolume.h"

namespace {

// Turns decibels into a linear amplitude as 10^(dB/20); for example, 6 dB gives about 2.0.
const float kDesktopGain = static_cast<float>(std::pow(10.0, kDesktopGainDb / 20.0));

}  // namespace

// The reserve lets up to kMaxBuffers voices register without the list reallocating.
Mixer::Mixer(int rate) : rate_(rate), limiter_(rate, kDesktopCeilingDb) { buffers_.reserve(kMaxBuffers); }

void Mixer::SetDesktopOutput(bool on) {
  std::lock_guard<std::mutex> hold(lock_);
  // A fresh limiter on switching on means no delay-line or gain state from an earlier spell of
  // desktop output carries over.
  if (on && !desktop_) limiter_ = PeakLimiter(rate_, kDesktopCeilingDb);
  desktop_ = on;
}

void Mixer::Mix(int16_t* out, int frames) {
  std::lock_guard<std::mutex> hold(lock_);
  // sum_ holds only kBlockFrames stereo frames, so 600 frames are mixed as blocks of 256, 256 and
  // 88.
  while (frames > 0) {
    const int block = std::min(frames, kBlockFrames);
    std::fill(sum_, sum_ + block * 2, 0.0f);
    for (SoundBuffer* buffer : buffers_) {
      if (buffer->playing_) buffer->MixInto(sum_, block);
    }
    if (desktop_) {
      for (int i = 0; i < block * 2; ++i) sum_[i] *= kDesktopGain;
      limiter_.Process(sum_, block);
    }
    for (int i = 0; i < block * 2; ++i) {
      const float s = sum_[i];
      // The clamp comes before the conversion, since an out-of-range float cast to int16 is
      // undefined; values in range truncate toward zero.
      out[i] = static_cast<int16_t>(s >= 32767.0f ? 32767 : (s <= -32768.0f ? -32768 : static_cast<int>(s)));
    }
    out += block * 2;
    frames -= block;
  }
}

SoundBuffer::SoundBuffer(Mixer& mixer, int channels, size_t frames)
    : mixer_(mixer), channels_(channels), frames_(frames), samples_(frames * channels, 0) {
  std::lock_guard<std::mutex> hold(mixer_.lock_);
  mixer_.buffers_.push_back(this);
}

SoundBuffer::SoundBuffer(Mixer& mixer, int channels, std::vector<int16_t> samples)
    : mixer_(mixer), channels_(channels), frames_(samples.size() / channels), samples_(std::move(samples)) {
  std::lock_guard<std::mutex> hold(mixer_.lock_);
  mixer_.buffers_.push_back(this);
}

SoundBuffer::~SoundBuffer() {
  std::lock_guard<std::mutex> hold(mixer_.lock_);
  auto& list = mixer_.buffers_;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void SoundBuffer::Write(size_t firstFrame, const int16_t* samples, size_t frames) {
  // With frames_ = 100, firstFrame = 90 and 20 frames asked, only 10 are copied; a start at or
  // past the end copies nothing.
  if (firstFrame >= frames_) return;
  frames = std::min(frames, frames_ - firstFrame);
  std::lock_guard<std::mutex> hold(mixer_.lock_);
  std::memcpy(&samples_[firstFrame * channels_], samples, frames * channels_ * sizeof(int16_t));
}

void SoundBuffer::Clear() {
  std::lock_guard<std::mutex> hold(mixer_.lock_);
  std::fill(samples_.begin(), samples_.end(), 0);
}

void SoundBuffer::Play(bool loop) {
  std::lock_guard<std::mutex> hold(mixer_.lock_);
  if (!playing_) justStarted_ = true;
  playing_ = true;
  looping_ = loop;
}

void SoundBuffer::Stop() {
  std::lock_guard<std::mutex> hold(mixer_.lock_);
  playing_ = false;
}

void SoundBuffer::Rewind() {
  std::lock_guard<std::mutex> hold(mixer_.lock_);
  position_ = 0;
  // Only a playing buffer rearms its notifications for position 0; a stopped one keeps its flag
  // until Play.
  justStarted_ = playing_ ? true : justStarted_;
}

bool SoundBuffer::IsPlaying() const {
  std::lock_guard<std::mutex> hold(mixer_.lock_);
  return playing_;
}

void SoundBuffer::SetVolume(int32_t hundredthsOfDecibel) {
  // The gain is computed before the lock is taken, keeping the audio thread's wait short.
  hundredthsOfDecibel = std::clamp(hundredthsOfDecibel, kSilentBufferVolume, 0);
  const float gain = GainForBufferVolume(hundredthsOfDecibel);
  std::lock_guard<std::mutex> hold(mixer_.lock_);
  volume_ = hundredthsOfDecibel;
  gain_ = gain;
}

int32_t SoundBuffer::GetVolume() const {
  std::lock_guard<std::mutex> hold(mixer_.lock_);
  return volume_;
}

void SoundBuffer::SetNotifications(SoundEvent* atStart, SoundEvent* atMiddle) {
  std::lock_guard<std::mutex> hold(mixer_.lock_);
  atStart_ = atStart;
  atMiddle_ = atMiddle;
}

void SoundBuffer::MixInto(float* sum, int frames) {
  const size_t middle = frames_ / 2;
  while (frames > 0 && playing_) {
    // On the first mix after Play or Rewind, this signals the event for the point the position
    // already sits on. The checks below fire only when the position arrives at a point.
    if (justStarted_) {
      if (position_ == 0 && atStart_) atStart_->Signal();
      if (position_ == middle && middle != 0 && atMiddle_) atMiddle_->Signal();
      justStarted_ = false;
    }
    // Mix up to the end of the buffer or its middle, whichever comes first.
    size_t end = position_ < middle ? middle : frames_;
    const int count = static_cast<int>(std::min<size_t>(end - position_, frames));
    const int16_t* src = &samples_[position_ * channels_];
    const float gain = gain_;
    // A zero gain skips the sum, but the position still advances, so a silent voice keeps time.
    if (gain != 0.0f) {
      if (channels_ == 2) {
        for (int i = 0; i < count * 2; ++i) sum[i] += gain * src[i];
      } else {
        // A mono sample goes to both output channels.
        for (int i = 0; i < count; ++i) {
          const float s = gain * src[i];
          sum[2 * i] += s;
          sum[2 * i + 1] += s;
        }
      }
    }
    sum += count * 2;
    frames -= count;
    position_ += count;
    if (position_ == middle && middle != 0 && atMiddle_) {
      atMiddle_->Signal();
    }
    // The position wraps to 0 either way; a non-looping buffer stops, so a later Play starts from
    // the beginning.
    if (position_ >= frames_) {
      position_ = 0;
      if (looping_) {
        if (atStart_) atStart_->Signal();
      } else {
        playing_ = false;
      }
    }
  }
}
