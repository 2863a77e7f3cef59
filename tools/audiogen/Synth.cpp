/*
 * Implements the synthesis helpers: biquad coefficients, mixing and measuring buffers, and the
 * shaping steps that finish a sound. finish drives the rest: it removes DC, then tries up to 33
 * rounds of evenOut and softLimit of growing strength, each on a fresh copy followed by DC removal
 * and edge fades. It keeps the first copy whose peak-to-loudest-window ratio fits within peakDb −
 * loudDb, then scales it to the target. fadeEnd, evenOut and the private helpers take their timing
 * from kEffectRate, not from a rate passed in.
 */
#include "tools/audiogen/Synth.h"

#include <algorithm>

#include "tools/audiogen/Loudness.h"

namespace audiogen {

void Biquad::set(Kind kind, double hz, double q, double rate) {
  // Clamping to 0.45 of the rate keeps w below π; e.g. 30 kHz at 44.1 kHz becomes 19845 Hz.
  const double w = kTwoPi * std::min(hz, rate * 0.45) / rate;
  const double alpha = std::sin(w) / (2.0 * q);
  const double c = std::cos(w);
  double nb0, nb1, nb2;
  switch (kind) {
    case Kind::LowPass:
      nb0 = (1 - c) / 2;
      nb1 = 1 - c;
      nb2 = (1 - c) / 2;
      break;
    case Kind::HighPass:
      nb0 = (1 + c) / 2;
      nb1 = -(1 + c);
      nb2 = (1 + c) / 2;
      break;
    default:  // band-pass with 0 dB peak gain
      nb0 = alpha;
      nb1 = 0;
      nb2 = -alpha;
      break;
  }
  // All coefficients are divided by a0 so run() needs no divide per sample; a1 and a2 are
  // subtracted there.
  const double a0 = 1 + alpha;
  b0 = nb0 / a0;
  b1 = nb1 / a0;
  b2 = nb2 / a0;
  a1 = -2 * c / a0;
  a2 = (1 - alpha) / a0;
}

Buffer silence(double seconds, int rate) {
  // Rounds to the nearest sample: 0.5 s at 44100 gives 22050 samples.
  return Buffer(static_cast<std::size_t>(seconds * rate + 0.5), 0.0f);
}

void mixInto(Buffer& dst, const Buffer& src, std::size_t offset, double gain) {
  // dst only grows, padded with zeros, so a longer earlier mix is never cut; overlapping samples
  // are summed.
  if (dst.size() < offset + src.size()) dst.resize(offset + src.size(), 0.0f);
  for (std::size_t i = 0; i < src.size(); ++i) dst[offset + i] += static_cast<float>(src[i] * gain);
}

double peakOf(const Buffer& b) {
  double p = 0;
  for (float v : b) p = std::max(p, static_cast<double>(std::fabs(v)));
  return p;
}

double rmsOf(const Buffer& b) {
  // An empty buffer returns 0 rather than dividing by zero.
  if (b.empty()) return 0;
  double s = 0;
  for (float v : b) s += static_cast<double>(v) * v;
  return std::sqrt(s / b.size());
}

double bandPowerDb(const Buffer& b, double lowHz, double highHz, double rate) {
  // Two identical sections per edge at Q 0.7071 give the 24 dB per octave slopes; each keeps its
  // own history, so they must see every sample in order.
  Biquad low[2], high[2];
  // With lowHz 0 the high-pass is still set, at 1 Hz, but the loop skips it.
  for (Biquad& f : low) f.set(Biquad::Kind::HighPass, lowHz > 0 ? lowHz : 1.0, 0.7071, rate);
  for (Biquad& f : high) f.set(Biquad::Kind::LowPass, highHz, 0.7071, rate);
  double sum = 0;
  for (float v : b) {
    double x = v;
    if (lowHz > 0) x = low[1].run(low[0].run(x));
    x = high[1].run(high[0].run(x));
    sum += x * x;
  }
  // Mean square in dB: a constant ±1 signal gives 0 dB, silence or an empty buffer gives −200.
  return sum > 0 && !b.empty() ? 10.0 * std::log10(sum / double(b.size())) : -200.0;
}

void softLimit(Buffer& b, double drive) {
  const double peak = peakOf(b);
  // An all-zero buffer would divide by zero below.
  if (peak <= 0) return;
  // Dividing by tanh(drive) puts the peak at exactly ±1; with drive 1.5, half the peak becomes
  // tanh(0.75)/tanh(1.5) ≈ 0.70.
  const double norm = std::tanh(drive);
  for (float& v : b) v = static_cast<float>(std::tanh(drive * v / peak) / norm);
}

void fadeEnd(Buffer& b, double seconds) {
  const std::size_t n = std::min(b.size(), static_cast<std::size_t>(seconds * kEffectRate));
  // Counted from the end: the last sample gets rise(0) = 0, and the gain reaches 1 at n samples
  // before the end.
  for (std::size_t i = 0; i < n; ++i) b[b.size() - 1 - i] *= static_cast<float>(rise(double(i), double(n)));
}

void evenOut(Buffer& b, double amount) {
  if (amount <= 0 || b.empty()) return;
  // A follower that rises in 1 ms and falls in 30 ms, so it tracks the
  // sound's shape rather than its waveform.
  const double up = 1.0 - std::exp(-1.0 / (0.001 * kEffectRate));
  const double down = 1.0 - std::exp(-1.0 / (0.030 * kEffectRate));
  std::vector<double> envelope(b.size());
  double e = 0, loudest = 0;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double x = std::fabs(b[i]);
    // Each sample moves a fraction of the gap: about 0.0224 rising and 0.00076 falling at 44.1
    // kHz.
    e += (x > e ? up : down) * (x - e);
    envelope[i] = e;
    loudest = std::max(loudest, e);
  }
  if (loudest <= 0) return;
  // The floor caps the boost: with amount 0.5, anything 24 dB or more below the loudest is lifted
  // by (0.0631)^−0.5 ≈ 3.98, i.e. 12 dB.
  const double floor = loudest * dbToGain(-24.0);
  for (std::size_t i = 0; i < b.size(); ++i)
    b[i] = static_cast<float>(b[i] * std::pow(std::max(envelope[i], floor) / loudest, -amount));
}

namespace {

void removeDc(Buffer& b) {
  // DC blocker (about 10 Hz), run forwards once.
  double x1 = 0, y1 = 0;
  // r ≈ 0.99858 puts the pole near 10 Hz for the one-pole, one-zero blocker y = x − x1 + r·y1.
  const double r = 1.0 - kTwoPi * 10.0 / kEffectRate;
  for (float& v : b) {
    const double y = v - x1 + r * y1;
    x1 = v;
    y1 = y;
    v = static_cast<float>(y);
  }
  // Whatever DC the blocker left over a short sound.
  double mean = 0;
  for (float v : b) mean += v;
  // b is non-empty here since finish returns early on empty input; subtracting the mean takes out
  // what the blocker's start-up left.
  mean /= b.size();
  for (float& v : b) v = static_cast<float>(v - mean);
}

void fadeEdges(Buffer& b) {
  // 44100 / 500 is 88 samples; capping both fades at a quarter of the length keeps them from
  // overlapping on very short sounds.
  const std::size_t fadeIn = std::min<std::size_t>(b.size() / 4, kEffectRate / 500);  // 2 ms
  for (std::size_t i = 0; i < fadeIn; ++i) b[i] *= static_cast<float>(rise(double(i), double(fadeIn)));
  fadeEnd(b, std::min(0.02, b.size() / 4.0 / kEffectRate));
  // Pins both ends to silence even where a fade rounds to zero samples.
  b.front() = 0.0f;
  b.back() = 0.0f;
}

}  // namespace

void finish(Buffer& b, double loudDb, double peakDb) {
  if (b.empty()) return;
  removeDc(b);
  Buffer shaped;
  // Step 0 leaves the shape alone (evenOut(0) returns at once, no limiter); later steps raise
  // evenOut's amount by 0.05 up to 0.8 at step 16 and the drive by 0.15 up to 4.8 at step 32.
  for (int step = 0; step <= 32; ++step) {
    // Each try starts from the DC-free original, so shaping never compounds across steps.
    shaped = b;
    evenOut(shaped, std::min(0.8, 0.05 * step));
    if (step > 0) softLimit(shaped, 0.15 * step);
    removeDc(shaped);
    fadeEdges(shaped);
    const double peak = peakOf(shaped);
    // A silent result cannot be scaled, so b keeps the DC-removed original.
    if (peak <= 0) return;
    // For loudDb −18 and peakDb −1 the crest may be at most 17 dB; if no step fits, the step-32
    // copy is kept.
    if (20.0 * std::log10(peak) - loudestWindowDb(shaped, kEffectRate) <= peakDb - loudDb) break;
  }
  b = shaped;
  // The smaller gain wins so neither target is passed: loudest −20, peak −4 with targets −18/−1
  // gives +2 dB vs +3 dB, so +2 dB.
  const double gain = std::min(dbToGain(loudDb - loudestWindowDb(b, kEffectRate)), dbToGain(peakDb) / peakOf(b));
  for (float& v : b) v = static_cast<float>(v * gain);
}

}  // namespace audiogen
