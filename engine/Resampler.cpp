/*
 * Resamples 16-bit PCM with a windowed-sinc filter. Kernel builds a lookup table once, and
 * KernelAt interpolates it linearly at any offset. For each output frame, Resample finds the exact
 * input position, sums the input frames within reach of it weighted by the kernel, then rounds and
 * clamps the sum. ResampledFrames rounds the output length up.
 */
#include "engine/Resampler.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int kZeroCrossings = 24;    // each side of the centre
constexpr int kTableSteps = 512;      // table entries per zero crossing
constexpr double kKaiserBeta = 7.0;   // about 70 dB of stopband
constexpr double kPassband = 0.9;     // cutoff as a share of the lower Nyquist

// Power series for the modified Bessel function: each term is the previous one times (x / 2k)^2,
// summed over 39 terms.
double BesselI0(double x) {
  double sum = 1.0, term = 1.0;
  for (int k = 1; k < 40; ++k) {
    term *= (x / (2.0 * k)) * (x / (2.0 * k));
    sum += term;
  }
  return sum;
}

// sinc(x) × Kaiser window, for x = i / kTableSteps, 0 <= x <= kZeroCrossings.
const std::vector<float>& Kernel() {
  static const std::vector<float> table = [] {
    // One entry for each step from the centre out to the last zero crossing, plus spare slots.
    std::vector<float> t(kZeroCrossings * kTableSteps + 2, 0.0f);
    const double norm = BesselI0(kKaiserBeta);
    for (int i = 0; i <= kZeroCrossings * kTableSteps; ++i) {
      const double x = static_cast<double>(i) / kTableSteps;
      // r runs from 0 at the centre to 1 at the window's edge, where the window falls to its
      // smallest value.
      const double r = x / kZeroCrossings;
      const double window = BesselI0(kKaiserBeta * std::sqrt(std::max(0.0, 1.0 - r * r))) / norm;
      const double sinc = i == 0 ? 1.0 : std::sin(M_PI * x) / (M_PI * x);
      t[i] = static_cast<float>(sinc * window);
    }
    return t;
  }();
  return table;
}

float KernelAt(const std::vector<float>& table, double x) {
  x = std::fabs(x) * kTableSteps;
  const size_t i = static_cast<size_t>(x);
  // Offsets beyond the last zero crossing weigh nothing.
  if (i >= static_cast<size_t>(kZeroCrossings * kTableSteps)) return 0.0f;
  const float f = static_cast<float>(x - i);
  return table[i] + f * (table[i + 1] - table[i]);
}

}  // namespace

size_t ResampledFrames(const PcmSound& sound, int rate) {
  if (sound.rate <= 0 || rate <= 0) return 0;
  const uint64_t frames = sound.Frames();
  // Rounds up. 1000 frames at 22050 Hz become 2000 at 44100 Hz, and 3 frames at 44100 Hz become (3
  // * 22050 + 44099) / 44100 = 2 frames at 22050 Hz.
  return static_cast<size_t>((frames * rate + sound.rate - 1) / sound.rate);
}

PcmSound Resample(const PcmSound& sound, int rate) {
  if (sound.rate == rate) return sound;
  PcmSound out;
  out.channels = sound.channels;
  out.rate = rate;
  const size_t inFrames = sound.Frames();
  const size_t outFrames = ResampledFrames(sound, rate);
  out.samples.assign(outFrames * sound.channels, 0);

  const std::vector<float>& table = Kernel();
  // The filter runs at the lower of the two rates; in input samples its
  // zero crossings lie 1/cutoff apart.
  const double cutoff = kPassband * std::min(1.0, static_cast<double>(rate) / sound.rate);
  const double reach = kZeroCrossings / cutoff;
  const int channels = sound.channels;
  for (size_t i = 0; i < outFrames; ++i) {
    // The position i * in / out is split into a whole part and a remainder using integers, so it
    // does not drift over long sounds.
    const uint64_t scaled = static_cast<uint64_t>(i) * sound.rate;
    const int64_t whole = static_cast<int64_t>(scaled / rate);
    const double t = whole + static_cast<double>(scaled % rate) / rate;
    const int64_t first = std::max<int64_t>(0, static_cast<int64_t>(std::ceil(t - reach)));
    const int64_t last = std::min<int64_t>(static_cast<int64_t>(inFrames) - 1,
                                           static_cast<int64_t>(std::floor(t + reach)));
    float acc[2] = {0.0f, 0.0f};
    for (int64_t j = first; j <= last; ++j) {
      // Scaling by the cutoff keeps the filter's gain at 1 when its kernel is stretched for
      // downsampling.
      const float w = static_cast<float>(cutoff) * KernelAt(table, (t - j) * cutoff);
      for (int c = 0; c < channels; ++c) acc[c] += w * sound.samples[j * channels + c];
    }
    for (int c = 0; c < channels; ++c) {
      // Rounds to the nearest value, then clamps into the int16 range so loud peaks do not wrap.
      const float s = std::round(acc[c]);
      out.samples[i * channels + c] = static_cast<int16_t>(std::clamp(s, -32768.0f, 32767.0f));
    }
  }
  return out;
}
