#pragma once
// Small building blocks for synthesising sounds: a seeded noise source,
// filters and envelopes. Everything is deterministic: the same seed gives the
// same samples on every machine and every build.
#include <cmath>
#include <cstdint>
#include <vector>

namespace audiogen {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
constexpr int kEffectRate = 44100;

using Buffer = std::vector<float>;

// xorshift32: tiny, fast and the same everywhere.
class Noise {
public:
  explicit Noise(std::uint32_t seed) : state(seed ? seed : 0x9E3779B9u) {}
  std::uint32_t nextBits() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
  // Uniform in [-1, 1).
  double white() { return (nextBits() >> 8) * (2.0 / 16777216.0) - 1.0; }
  // Uniform in [0, 1).
  double unit() { return (nextBits() >> 8) * (1.0 / 16777216.0); }

private:
  std::uint32_t state;
};

// Frequency of a MIDI-style note number (69 = A4 = 440 Hz).
inline double noteHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

inline double dbToGain(double db) { return std::pow(10.0, db / 20.0); }

// Robert Bristow-Johnson's biquads, used as band-pass, low-pass and high-pass.
class Biquad {
public:
  enum class Kind { LowPass, HighPass, BandPass };
  void set(Kind kind, double hz, double q, double rate = kEffectRate);
  double run(double x) {
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }

private:
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

// One-pole low-pass smoothing, coefficient from a cut-off frequency.
class OnePole {
public:
  void set(double hz, double rate = kEffectRate) { k = 1.0 - std::exp(-kTwoPi * hz / rate); }
  double run(double x) { return y += k * (x - y); }

private:
  double k = 1.0;
  double y = 0.0;
};

// exp decay with a time constant in seconds.
inline double decay(double t, double tau) { return std::exp(-t / tau); }

// Attack-then-decay envelope: a raised-cosine rise over `attack` seconds.
inline double rise(double t, double attack) {
  if (t >= attack) return 1.0;
  if (t <= 0.0) return 0.0;
  return 0.5 - 0.5 * std::cos(kPi * t / attack);
}

Buffer silence(double seconds, int rate = kEffectRate);

// Adds `src` into `dst` starting at `offset` samples, growing `dst` if needed.
void mixInto(Buffer& dst, const Buffer& src, std::size_t offset, double gain = 1.0);

// Fades the last `seconds` of one voice to silence, so a voice that ends
// inside a sound does not click.
void fadeEnd(Buffer& b, double seconds);

// Brings the quieter parts of a sound up toward its loudest: each sample is
// scaled by (envelope / loudest envelope)^-amount, at most `amount` × 24 dB.
void evenOut(Buffer& b, double amount);

// Removes DC with a gentle high-pass, fades the ends so that the sound starts
// and stops on silence, then scales it so that its loudest 50 ms sit at
// `loudDb` with the peak at most `peakDb`. Where the peak would pass, the
// envelope is evened out and the peaks are bent, a step at a time, until the
// sound is loud enough.
void finish(Buffer& b, double loudDb, double peakDb);

// Gentle saturation: scales to full scale, then bends the peaks with tanh.
// A larger drive squeezes more.
void softLimit(Buffer& b, double drive);

double peakOf(const Buffer& b);
double rmsOf(const Buffer& b);

// Power in dB (full scale 1.0) of the part of a signal at `rate` between
// `lowHz` and `highHz` (0 for no lower edge), each edge 24 dB per octave.
double bandPowerDb(const Buffer& b, double lowHz, double highHz, double rate = kEffectRate);

}  // namespace audiogen
