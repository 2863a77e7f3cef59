// The last stage of the mix before it becomes 16-bit samples: a look-ahead
// limiter that keeps the true peak (the peak between the samples too, as a
// meter finds it at four times the rate) under a ceiling, so that the
// loudest slider settings never clip. Below the ceiling it only delays the
// sound. Both channels take the same gain, so the stereo picture holds.
// Everything it needs is made in the constructor: Process never allocates,
// and its work per frame is bounded.
#pragma once

#include <array>

class PeakLimiter {
 public:
  // `ceilingDb` in dB relative to full scale (32768).
  PeakLimiter(int rate, double ceilingDb);

  // Limits `frames` interleaved stereo frames in place, full scale 32768.
  // The output lags the input by kLatencyFrames.
  void Process(float* samples, int frames);

  // The look-ahead: the gain falls smoothly over this many frames before a
  // peak. The hold covers it and the interpolator's reach on either side.
  static constexpr int kAttackFrames = 96;
  static constexpr int kTaps = 12;
  static constexpr int kHoldFrames = kAttackFrames + kTaps;
  static constexpr int kLatencyFrames = kAttackFrames + kTaps - 1;

 private:
  // The highest magnitude at a sample and at the three points after it, a
  // quarter of a sample apart, reconstructed from the kTaps samples around.
  float PeakAround(const float* history) const;

  float ceiling_;
  float release_;
  // Interpolation filters for the points a quarter, half and three quarters
  // of a sample past the (kTaps / 2 - 1)th sample of the history.
  std::array<std::array<float, kTaps>, 3> phases_{};
  // Each channel's last kTaps input samples, written twice so that the
  // window always reads as one run.
  std::array<std::array<float, 2 * kTaps>, 2> history_{};
  int historyAt_ = 0;
  // The gain each of the last kHoldFrames frames asked for, and how many of
  // them asked for less than 1.
  std::array<float, kHoldFrames> wanted_{};
  int wantedAt_ = 0;
  int limiting_ = 0;
  float released_ = 1.0f;
  // The box filter that smooths the gain over kAttackFrames.
  std::array<float, kAttackFrames> smoothing_{};
  int smoothingAt_ = 0;
  double smoothingSum_ = kAttackFrames;
  // The delayed sound, stereo frames.
  std::array<float, 2 * kLatencyFrames> delay_{};
  int delayAt_ = 0;
};
