// The output stage: the limiter that keeps the true peak under its ceiling,
// and the mixer's desktop output that lifts the mix and limits it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Mixer.h"
#include "engine/PeakLimiter.h"
#include "engine/SoundVolume.h"
#include "tools/loudness/Meter.h"

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

// Interleaved stereo, full scale 32768: `make(frame, channel)`.
template <typename F>
std::vector<float> Stereo(int frames, F make) {
  std::vector<float> out(2 * frames);
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < 2; ++c) out[2 * i + c] = static_cast<float>(make(i, c));
  return out;
}

// Runs the signal through in blocks of uneven sizes, as the device asks.
std::vector<float> Limit(std::vector<float> s, double ceilingDb) {
  PeakLimiter limiter(kRate, ceilingDb);
  const int frames = static_cast<int>(s.size() / 2);
  for (int at = 0, block = 1; at < frames; at += block, block = block * 3 % 701 + 1)
    limiter.Process(&s[2 * at], std::min(block, frames - at));
  return s;
}

loudness::Reading Measure(const std::vector<float>& s) {
  std::vector<float> scaled(s.size());
  for (size_t i = 0; i < s.size(); ++i) scaled[i] = s[i] / 32768.0f;
  loudness::Meter meter(2, kRate);
  meter.add(scaled.data(), scaled.size() / 2);
  return meter.read();
}

TEST(PeakLimiterTest, UnderTheCeilingItOnlyDelays) {
  const std::vector<float> in = Stereo(20000, [](int i, int c) { return 20000 * std::sin(0.05 * i + c); });
  const std::vector<float> out = Limit(in, -1.0);
  for (int i = 0; i < PeakLimiter::kLatencyFrames * 2; ++i) ASSERT_EQ(out[i], 0.0f) << i;
  for (size_t i = 0; i + 2 * PeakLimiter::kLatencyFrames < in.size(); ++i)
    ASSERT_EQ(out[i + 2 * PeakLimiter::kLatencyFrames], in[i]) << i;
}

// Signals far over the ceiling, with their peaks on the samples and between
// them: none comes out over the ceiling, and the sound after a burst
// returns to its own level.
TEST(PeakLimiterTest, HoldsTheTruePeakAndLetsGoAfter) {
  const double ceilingDb = -1.5;
  const struct {
    const char* what;
    double (*make)(int, int);
  } cases[] = {
      // A quarter of the rate, its peaks midway between the samples.
      {"tone at a quarter of the rate", [](int i, int) { return 90000 * std::sin(kPi / 2 * i + kPi / 4); }},
      {"low tone, one side only", [](int i, int c) { return c ? 0.0 : 60000 * std::sin(2 * kPi * 60 * i / kRate); }},
      {"square wave", [](int i, int) { return (i / 37) % 2 ? 50000.0 : -50000.0; }},
      // Silence, then a single full-scale step, the hardest case for a look-ahead.
      {"step out of silence", [](int i, int) { return i < 5000 ? 0.0 : 32767.0; }},
      {"clicks", [](int i, int c) { return i % 4410 == 100 + c ? 40000.0 : 0.0; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Half a second hot, then a second of a quiet tone.
    std::vector<float> in = Stereo(kRate * 3 / 2, [&](int i, int ch) {
      return i < kRate / 2 ? c.make(i, ch) : 3000 * std::sin(2 * kPi * 440 * i / kRate);
    });
    const std::vector<float> out = Limit(in, ceilingDb);
    const loudness::Reading r = Measure(out);
    EXPECT_LE(r.truePeakDb, ceilingDb + 0.1);
    const float ceiling = static_cast<float>(32768 * std::pow(10.0, ceilingDb / 20));
    EXPECT_LE(*std::max_element(out.begin(), out.end()), ceiling);
    EXPECT_GE(*std::min_element(out.begin(), out.end()), -ceiling);
    // Half a second after the burst the quiet tone passes as it came.
    const size_t from = 2 * (kRate + PeakLimiter::kLatencyFrames);
    double worst = 0;
    for (size_t i = from; i < out.size(); ++i)
      worst = std::max(worst, std::fabs(double(out[i]) - in[i - 2 * PeakLimiter::kLatencyFrames]));
    EXPECT_LT(worst, 3000 * 0.01);
  }
}

std::vector<int16_t> Pull(Mixer& mixer, int frames) {
  std::vector<int16_t> out(2 * frames);
  mixer.Mix(out.data(), frames);
  return out;
}

// The desktop output lifts a quiet voice by the fixed gain and holds a
// voice at full scale under the ceiling; switched off, the sum is plain.
TEST(PeakLimiterTest, DesktopOutputLiftsTheMixAndKeepsItUnderTheCeiling) {
  Mixer mixer(kRate);
  std::vector<int16_t> quiet(4000), loud(4000);
  for (int i = 0; i < 4000; ++i) {
    quiet[i] = static_cast<int16_t>(1000 * std::sin(0.07 * i));
    loud[i] = static_cast<int16_t>(32000 * std::sin(2 * kPi * 3000 * i / kRate + 1.0));
  }
  SoundBuffer voice(mixer, 1, quiet);
  voice.Play(false);
  mixer.SetDesktopOutput(true);
  const std::vector<int16_t> lifted = Pull(mixer, 4000);
  const double gain = std::pow(10.0, kDesktopGainDb / 20);
  for (int i = 1000; i < 3000; ++i)
    ASSERT_NEAR(lifted[2 * (i + PeakLimiter::kLatencyFrames)], gain * quiet[i], 1.0) << i;

  SoundBuffer hot(mixer, 1, loud);
  hot.Play(false);
  std::vector<float> heard;
  for (int16_t s : Pull(mixer, 4000)) heard.push_back(s);
  EXPECT_LE(Measure(heard).truePeakDb, -1.0);

  mixer.SetDesktopOutput(false);
  voice.Rewind();
  voice.Play(false);
  EXPECT_EQ(Pull(mixer, 1)[0], quiet[0]);
}

}  // namespace
