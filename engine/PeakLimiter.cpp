/*
 * Each input sample enters a doubled history ring, where three quarter-sample interpolations
 * estimate the true peak. The gain that brings that peak under the ceiling is held as a minimum
 * over kHoldFrames and released exponentially. A kAttackFrames box filter then smooths it, and it
 * is applied to each sample as the sample leaves a kLatencyFrames delay line.
 */
#include "engine/PeakLimiter.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kReleaseSeconds = 0.08;

// Blackman-windowed sinc, spanning the kTaps samples around the point.
double InterpolationWeight(double distance) {
  const double half = PeakLimiter::kTaps / 2.0;
  if (std::fabs(distance) >= half) return 0.0;
  const double sinc = distance == 0.0 ? 1.0 : std::sin(kPi * distance) / (kPi * distance);
  const double x = (distance + half) / (2.0 * half);
  const double window = 0.42 - 0.5 * std::cos(2.0 * kPi * x) + 0.08 * std::cos(4.0 * kPi * x);
  return sinc * window;
}

}  // namespace

PeakLimiter::PeakLimiter(int rate, double ceilingDb)
    : ceiling_(static_cast<float>(32768.0 * std::pow(10.0, ceilingDb / 20.0))),
      release_(static_cast<float>(1.0 - std::exp(-1.0 / (kReleaseSeconds * rate)))) {
  for (int p = 0; p < 3; ++p) {
    // With kTaps = 12, at is 5.25, 5.5 and 5.75.
    const double at = kTaps / 2 - 1 + (p + 1) / 4.0;
    double sum = 0;
    // Dividing by the sum gives each phase unity gain, so a constant signal interpolates to
    // itself.
    for (int i = 0; i < kTaps; ++i) sum += InterpolationWeight(i - at);
    for (int i = 0; i < kTaps; ++i) phases_[p][i] = static_cast<float>(InterpolationWeight(i - at) / sum);
  }
  wanted_.fill(1.0f);
  smoothing_.fill(1.0f);
}

float PeakLimiter::PeakAround(const float* history) const {
  float peak = std::fabs(history[kTaps / 2 - 1]);
  for (const auto& phase : phases_) {
    float v = 0;
    for (int i = 0; i < kTaps; ++i) v += phase[i] * history[i];
    peak = std::max(peak, std::fabs(v));
  }
  return peak;
}

void PeakLimiter::Process(float* samples, int frames) {
  for (int f = 0; f < frames; ++f) {
    float* frame = samples + 2 * f;
    float peak = 0;
    for (int c = 0; c < 2; ++c) {
      // Writing both copies lets PeakAround read kTaps consecutive values, oldest to newest, from
      // historyAt_ + 1 without wrapping.
      history_[c][historyAt_] = history_[c][historyAt_ + kTaps] = frame[c];
      peak = std::max(peak, PeakAround(&history_[c][historyAt_ + 1]));
    }
    historyAt_ = (historyAt_ + 1) % kTaps;

    // The lowest gain asked for over the hold, kept for as long as a peak
    // is in reach, then released slowly.
    const float wanted = peak > ceiling_ ? ceiling_ / peak : 1.0f;
    // limiting_ adds the new entry and drops the overwritten one, so the min_element scan runs
    // only while some held entry is below 1.
    limiting_ += (wanted < 1.0f) - (wanted_[wantedAt_] < 1.0f);
    wanted_[wantedAt_] = wanted;
    wantedAt_ = (wantedAt_ + 1) % kHoldFrames;
    float held = 1.0f;
    if (limiting_ > 0) held = *std::min_element(wanted_.begin(), wanted_.end());
    // The gain drops at once to a lower held value but rises toward a higher one by release_ per
    // frame.
    released_ = held < released_ ? held : released_ + (held - released_) * release_;

    // Smoothed over the attack, the gain reaches the held value by the time
    // the peak comes out of the delay.
    smoothingSum_ += released_ - smoothing_[smoothingAt_];
    smoothing_[smoothingAt_] = released_;
    smoothingAt_ = (smoothingAt_ + 1) % kAttackFrames;
    // The min keeps float drift in the running sum from pushing the gain above 1.
    const float gain = std::min(1.0f, static_cast<float>(smoothingSum_ / kAttackFrames));

    float* delayed = &delay_[2 * delayAt_];
    for (int c = 0; c < 2; ++c) {
      const float in = frame[c];
      // Each channel outputs the sample from kLatencyFrames ago, and that slot then takes the new
      // input.
      frame[c] = delayed[c] * gain;
      delayed[c] = in;
    }
    delayAt_ = (delayAt_ + 1) % kLatencyFrames;
  }
}
