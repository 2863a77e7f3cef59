// The mixer driven directly on buffers, and the load-time rate conversion.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/Mixer.h"
#include "engine/Resampler.h"
#include "engine/SoundEvent.h"
#include "tests/audio/SoundFiles.h"

namespace {

std::vector<int16_t> Mix(Mixer& mixer, int frames) {
  // Filled with 1234 first so that any sample Mix left unwritten would show; the first check
  // expects all of them zeroed while nothing plays.
  std::vector<int16_t> out(frames * 2, 1234);
  mixer.Mix(out.data(), frames);
  return out;
}

TEST(MixerTest, VoicesAddUpAtTheirGainsAndClip) {
  Mixer mixer(44100);
  SoundBuffer mono(mixer, 1, 600);
  SoundBuffer stereo(mixer, 2, 600);
  const std::vector<int16_t> ones(600, 10000);
  std::vector<int16_t> pairs;
  for (int i = 0; i < 600; ++i) pairs.insert(pairs.end(), {3000, -3000});
  mono.Write(0, ones.data(), 600);
  stereo.Write(0, pairs.data(), 600);

  EXPECT_EQ(Mix(mixer, 300), std::vector<int16_t>(600, 0)) << "nothing plays yet";
  mono.SetVolume(-600);  // about half
  mono.Play(false);
  stereo.Play(false);
  std::vector<int16_t> out = Mix(mixer, 300);
  // The mono voice at -600 is 10000 * 0.5012 ≈ 5012 on both sides; the stereo voice adds +3000 on
  // the left and -3000 on the right.
  EXPECT_NEAR(out[0], 5012 + 3000, 1);
  EXPECT_NEAR(out[1], 5012 - 3000, 1);

  mono.SetVolume(0);
  stereo.SetVolume(-10000);
  SoundBuffer loud(mixer, 1, 600);
  loud.Write(0, ones.data(), 600);
  loud.Play(false);
  // The next 300 frames: mono at full gain gives 10000, stereo at -10000 is silent, and the new
  // loud voice adds 10000, so 20000 in all.
  out = Mix(mixer, 300);
  EXPECT_EQ(out[0], 20000);
  loud.SetVolume(0);
  std::vector<int16_t> big(600, 30000);
  loud.Write(0, big.data(), 600);
  loud.Rewind();
  mono.Play(false);  // it ran out; a play starts it again
  // The loud voice, rewound onto 30000, plus mono's 10000 makes 40000, which must clip to 32767
  // rather than wrap around.
  EXPECT_EQ(Mix(mixer, 1)[0], 32767);
}

TEST(MixerTest, StreamSignalsTheStartAndTheMiddle) {
  Mixer mixer(44100);
  SoundBuffer stream(mixer, 2, 16);
  SoundEvent atStart, atMiddle;
  stream.SetNotifications(&atStart, &atMiddle);
  stream.Play(true);
  // In a 16-frame loop with notifications at offsets 0 and 8: after 3 frames the start was passed,
  // after 5 more the position reaches 8, 7 more end at 15, and one more wraps to 0; a successful
  // Wait(0) clears its event, so each check sees only new crossings.
  Mix(mixer, 3);
  EXPECT_TRUE(atStart.Wait(0)) << "starting at offset 0 reaches it";
  EXPECT_FALSE(atMiddle.Wait(0));
  Mix(mixer, 5);
  EXPECT_TRUE(atMiddle.Wait(0));
  EXPECT_FALSE(atStart.Wait(0));
  Mix(mixer, 7);
  EXPECT_FALSE(atStart.Wait(0));
  Mix(mixer, 1);
  EXPECT_TRUE(atStart.Wait(0)) << "the loop came round";
  // 40 frames cross each offset more than once, yet each event is simply set.
  Mix(mixer, 40);  // two and a half turns in one call
  EXPECT_TRUE(atStart.Wait(0));
  EXPECT_TRUE(atMiddle.Wait(0));
  EXPECT_TRUE(stream.IsPlaying());
  // The events are destroyed before the stream, in reverse order of declaration, so the stream's
  // pointers to them are cleared first.
  stream.SetNotifications(nullptr, nullptr);
}

double Rms(const PcmSound& sound, size_t from, size_t to) {
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += double(sound.samples[i]) * sound.samples[i];
  return std::sqrt(sum / (to - from));
}

TEST(ResamplerTest, KeepsTheToneAndStopsAliases) {
  // A sine of amplitude 10000 has an RMS of 10000/√2 ≈ 7071, which must hold within 3%; tones
  // above 22050 Hz, half the 44100 Hz target, must come out within 20 of silence instead of
  // folding down, as 23000 Hz would to 44100 - 23000 = 21100 Hz.
  const struct {
    int rate;
    double hertz, expectedRms;
  } cases[] = {
      {22050, 1000, 10000 / std::sqrt(2.0)},  // passes unchanged
      {11025, 4000, 10000 / std::sqrt(2.0)},
      {96000, 15000, 10000 / std::sqrt(2.0)},
      {48000, 23000, 0},  // above the device's Nyquist: must vanish, not fold to 21100 Hz
      {96000, 30000, 0},
  };
  for (const auto& c : cases) {
    PcmSound sound;
    sound.channels = 1;
    sound.rate = c.rate;
    sound.samples = Sine(1, c.rate, c.hertz, c.rate / 2, 10000);
    const PcmSound out = Resample(sound, 44100);
    // Half a second of input becomes about 22050 frames at 44100 Hz; only frames 2000 to 20000 are
    // measured, away from the edges.
    ASSERT_GE(out.Frames(), 22000u);
    const double rms = Rms(out, 2000, 20000);
    EXPECT_NEAR(rms, c.expectedRms, c.expectedRms > 0 ? c.expectedRms * 0.03 : 20.0) << c.rate << " " << c.hertz;
  }
}

TEST(ResamplerTest, SameRateIsACopy) {
  PcmSound sound;
  sound.channels = 2;
  sound.rate = 44100;
  sound.samples = {1, -2, 3, -4, 5, -6};
  EXPECT_EQ(Resample(sound, 44100).samples, sound.samples);
}

}  // namespace
