// Sound effects through KSample on the manual device: volumes, playing,
// looping, and the WAV and OGG loads with their failures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/KSample.h"
#include "engine/SoundVolume.h"
#include "tests/audio/AudioTestSupport.h"
#include "tests/audio/SoundFiles.h"
#include "tests/system/TempFolder.h"

namespace {

TEST(VolumeTable, LevelsMapToTheirAttenuations) {
  const struct {
    int32_t level, attenuation;
  } cases[] = {{0, 10000}, {1, 6623}, {2, 5623}, {3, 5495}, {4, 5370}, {50, 1862}, {59, 1514},
               {73, 1096}, {74, 1072}, {75, 1070}, {80, 1060}, {91, 1038}, {92, 1032},
               {93, 1030}, {94, 1028}, {95, 1000}, {96, 800},  {97, 600},  {98, 400}, {99, 200}};
  for (const auto& c : cases) EXPECT_EQ(AttenuationForLevel(c.level), c.attenuation) << c.level;
  for (int level = 2; level < 99; ++level) {
    EXPECT_GT(AttenuationForLevel(level), AttenuationForLevel(level + 1)) << level;
  }
}

// Buffer volumes are hundredths of a decibel: -2000 is -20 dB, a gain of 10^(-20/20) = 0.1, and
// -600 is 10^(-6/20) ≈ 0.5012; -10000 must give an exact zero, not just a very small gain.
TEST(VolumeTable, GainFollowsHundredthsOfDecibel) {
  EXPECT_FLOAT_EQ(GainForBufferVolume(0), 1.0f);
  EXPECT_NEAR(GainForBufferVolume(-2000), 0.1f, 1e-6);
  EXPECT_NEAR(GainForBufferVolume(-600), 0.5012f, 1e-4);
  EXPECT_EQ(GainForBufferVolume(-10000), 0.0f);
}

class EffectsTest : public ManualDeviceTest {
 protected:
  // A mono 44100 Hz WAV whose frame i holds `first + i * step`.
  std::string WriteRamp(const char* name, int frames, int first, int step) {
    std::vector<int16_t> samples;
    // Each value is cast to int16_t, so first + i * step has to stay in range for the ramp to be
    // exact; for example, 2000 frames from 1000 in steps of 10 end at 20990.
    for (int i = 0; i < frames; ++i) samples.push_back(static_cast<int16_t>(first + i * step));
    const std::string path = folder_.path() + "/" + name;
    WriteBytes(path, MakeWav(1, 44100, 16, Pcm16(samples)));
    return path;
  }
  std::string Path(const char* name) { return folder_.path() + "/" + name; }

  TempFolder folder_;
};

// The cases match level = effectsMaster * volume / 100 with integer division, clamped to 0..99 and
// then negated from the table: 63 * 95 / 100 = 59 gives -1514, 50 * 200 / 100 = 100 clamps to 99
// and gives -200, and volume -5 clamps to 0 and gives -10000.
TEST_F(EffectsTest, SetVolumeGoesThroughMasterAndTable) {
  const struct {
    int32_t effectsMaster, volume, bufferVolume;
  } cases[] = {{100, 100, -200},  {100, 80, -1060},  {100, 1, -6623}, {100, 0, -10000},
               {63, 95, -1514},   {100, 200, -200},  {50, 200, -200}, {50, 100, -1862},
               {100, -5, -10000}};
  KSample sample;
  ASSERT_TRUE(sample.LoadSample(WriteRamp("ramp.wav", 100, 0, 1).c_str(), 200, false));
  for (const auto& c : cases) {
    // Only the second argument, the effects master, changes between cases; -1 goes in for the
    // first.
    KSample::SetMasterVolumes(-1, c.effectsMaster);
    sample.SetVolume(c.volume);
    // Starts at 1, which no case expects, so a GetBufferVolume that wrote nothing could not pass
    // by chance.
    int32_t volume = 1;
    ASSERT_TRUE(sample.GetBufferVolume(&volume));
    EXPECT_EQ(volume, c.bufferVolume) << c.effectsMaster << " " << c.volume;
  }
}

TEST_F(EffectsTest, MasterChangeWaitsForTheNextPlayAndMusicMasterIsNotUsed) {
  KSample sample;
  ASSERT_TRUE(sample.LoadSample(WriteRamp("ramp.wav", 100, 0, 1).c_str(), 80, false));
  sample.SetVolume(80);
  // The buffer keeps the -1060 that SetVolume(80) set at master 100 until the next Play, which
  // takes the effects master 50: 50 * 80 / 100 = 40, while the first argument of 10 plays no part.
  KSample::SetMasterVolumes(10, 50);
  int32_t volume = 0;
  ASSERT_TRUE(sample.GetBufferVolume(&volume));
  EXPECT_EQ(volume, -1060);
  sample.Play();
  ASSERT_TRUE(sample.GetBufferVolume(&volume));
  EXPECT_EQ(volume, -AttenuationForLevel(40));
}

TEST_F(EffectsTest, PlayRestartsFromTheStartAtItsVolume) {
  KSample sample;
  ASSERT_TRUE(sample.LoadSample(WriteRamp("ramp.wav", 2000, 1000, 10).c_str(), 200, false));
  sample.SetVolume(100);  // level 99: -2 dB
  EXPECT_FALSE(sample.IsPlaying());
  sample.Play();
  EXPECT_TRUE(sample.IsPlaying());
  // Moves 700 frames into the ramp, so the second Play has to rewind for the next frames to read
  // 1000, 1010, 1020 and 1030 at the -2 dB gain; the tolerance of 1 covers rounding to int16.
  Pull(700);
  sample.Play();
  const std::vector<int16_t> out = Pull(4);
  const float gain = GainForBufferVolume(-200);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(out[2 * i], gain * (1000 + 10 * i), 1.0) << i;
    EXPECT_EQ(out[2 * i], out[2 * i + 1]) << "mono plays on both sides";
  }
}

TEST_F(EffectsTest, OnceStopsAtTheEndLoopWrapsAround) {
  for (bool loop : {false, true}) {
    KSample sample;
    ASSERT_TRUE(sample.LoadSample(WriteRamp("ramp.wav", 100, 100, 100).c_str(), 200, loop));
    sample.Play();
    // 250 frames of a 100-frame ramp: when looped, frames 100..249 repeat frames 0..149; when
    // played once, the last ramp frame is heard and every sample from index 200, which is frame
    // 100, is silent.
    const std::vector<int16_t> out = Pull(250);
    EXPECT_EQ(sample.IsPlaying(), loop);
    if (loop) {
      for (int i = 0; i < 150; ++i) EXPECT_EQ(out[2 * (100 + i)], out[2 * i]) << i;
    } else {
      EXPECT_NE(out[2 * 99], 0);
      EXPECT_TRUE(AllZero(std::vector<int16_t>(out.begin() + 200, out.end())));
    }
  }
}

// How many frames a loaded sound plays before it stops on its own.
int PlayedFrames(KSample& sample, int limit) {
  sample.Play();
  // IsPlaying is checked before each 64-frame pull, so the result is the number of frames pulled
  // before the sound was seen stopped, a multiple of 64; a sound that ends at 640 frames gives
  // exactly 640, and one still playing gives limit.
  for (int frames = 0; frames < limit; frames += 64) {
    if (!sample.IsPlaying()) return frames;
    std::vector<int16_t> out(64 * 2);
    PullSoundForTesting(out.data(), 64);
  }
  return limit;
}

TEST_F(EffectsTest, WavFormatsAndRatesPlayForTheirLength) {
  const struct {
    int channels, rate, bits, frames, expectedFrames;
  } cases[] = {{1, 44100, 8, 640, 640}, {2, 44100, 16, 640, 640}, {1, 22050, 16, 640, 1280},
               {2, 11025, 8, 320, 1280}, {1, 88200, 16, 1280, 640}};
  // The expected lengths are the frames scaled to the 44100 Hz device: 640 frames at 22050 Hz play
  // 1280, 320 at 11025 Hz play 1280, and 1280 at 88200 Hz play 640.
  for (const auto& c : cases) {
    // The size is frames * channels * bytes per sample; both fill bytes give non-zero samples at
    // either width.
    Bytes pcm(c.frames * c.channels * c.bits / 8, c.bits == 8 ? 200 : 0x40);
    WriteBytes(Path("fx.wav"), MakeWav(c.channels, c.rate, c.bits, pcm));
    KSample sample;
    ASSERT_TRUE(sample.LoadSample(Path("fx.wav").c_str(), 200, false)) << c.rate;
    EXPECT_EQ(PlayedFrames(sample, 10000), c.expectedFrames) << c.rate;
  }
}

TEST_F(EffectsTest, DataLongerThanTheFileIsCutToWhatIsThere) {
  // The last argument makes the header claim far more data than the 1280 bytes written; the load
  // still succeeds and plays just the 640 frames there.
  WriteBytes(Path("short.wav"), MakeWav(1, 44100, 16, Bytes(640 * 2, 1), 1000000));
  KSample sample;
  ASSERT_TRUE(sample.LoadSample(Path("short.wav").c_str(), 200, false));
  EXPECT_EQ(PlayedFrames(sample, 10000), 640);
}

TEST_F(EffectsTest, BrokenWavFilesFailAndPlayNothing) {
  const Bytes good = MakeWav(1, 44100, 16, Bytes(200, 1));
  Bytes noData = good;
  noData.resize(36);  // header and format, no "data"
  Bytes dataFirst = MakeWav(1, 44100, 16, Bytes(200, 1));
  std::copy_n("data", 4, dataFirst.begin() + 12);  // "fmt " becomes "data"
  Bytes cutFormat(good.begin(), good.begin() + 24);  // the format record ends early
  Bytes floats = good;
  // In the standard WAV layout, byte 20 is the format tag, where 3 means IEEE float, and byte 22
  // is the channel count.
  floats[20] = 3;
  Bytes threeChannels = good;
  threeChannels[22] = 3;
  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {{"no data chunk", noData},
               {"data before fmt", dataFirst},
               {"format record past the end", cutFormat},
               {"float samples", floats},
               {"24-bit", MakeWav(1, 44100, 24, Bytes(300, 1))},
               {"three channels", threeChannels},
               {"empty data", MakeWav(1, 44100, 16, Bytes())},
               {"empty file", Bytes()}};
  for (const auto& c : cases) {
    WriteBytes(Path("bad.wav"), c.bytes);
    KSample sample;
    EXPECT_FALSE(sample.LoadSample(Path("bad.wav").c_str(), 200, false)) << c.what;
    // Play after a failed load must neither start the sound nor put anything into the mix.
    sample.Play();
    EXPECT_FALSE(sample.IsPlaying()) << c.what;
    EXPECT_TRUE(AllZero(Pull(64))) << c.what;
  }
  KSample sample;
  // A path with no file behind it fails as well.
  EXPECT_FALSE(sample.LoadSample(Path("missing.wav").c_str(), 200, false));
}

TEST_F(EffectsTest, OggLoadsOnlyUnderALowerCaseName) {
  const Bytes tone = MakeOgg(2, 22050, Sine(2, 22050, 440, 11025, 12000));
  WriteBytes(Path("tone.ogg"), tone);
  WriteBytes(Path("tone.OGG"), tone);
  KSample sample;
  ASSERT_TRUE(sample.LoadSample(Path("tone.ogg").c_str(), 200, false));
  const int frames = PlayedFrames(sample, 100000);
  // Half a second of the 22050 Hz tone comes out as about 22050 frames at the device rate; 128
  // frames of slack cover the 64-frame steps of PlayedFrames.
  EXPECT_NEAR(frames, 22050, 128) << "half a second at the device rate";
  // The sound has stopped on its own, and a second Play starts it again with audible output.
  sample.Play();
  EXPECT_FALSE(AllZero(Pull(4096)));

  KSample capitals;
  // The extension is matched case by case, so the same bytes under ".OGG" are read as WAV and
  // rejected.
  EXPECT_FALSE(capitals.LoadSample(Path("tone.OGG").c_str(), 200, false)) << "read as WAV";
  capitals.Play();
  EXPECT_FALSE(capitals.IsPlaying());
}

TEST_F(EffectsTest, OggWithoutAudioOrNotOggFails) {
  WriteBytes(Path("empty.ogg"), MakeOgg(1, 44100, {}));
  WriteBytes(Path("wave.ogg"), MakeWav(1, 44100, 16, Bytes(200, 1)));
  KSample sample;
  EXPECT_FALSE(sample.LoadSample(Path("empty.ogg").c_str(), 200, false));
  EXPECT_FALSE(sample.LoadSample(Path("wave.ogg").c_str(), 200, false));
  EXPECT_FALSE(sample.LoadSample(Path("missing.ogg").c_str(), 200, false));
  // Three failed loads on one object leave Play starting nothing.
  sample.Play();
  EXPECT_FALSE(sample.IsPlaying());
}

TEST_F(EffectsTest, ALoadReplacesTheSoundAndStopsIt) {
  KSample sample;
  // a.wav is a looping constant 500 and b.wav a constant -500, so a negative first sample after
  // the new Play shows the old sound was replaced.
  ASSERT_TRUE(sample.LoadSample(WriteRamp("a.wav", 5000, 500, 0).c_str(), 200, true));
  sample.Play();
  Pull(100);
  ASSERT_TRUE(sample.LoadSample(WriteRamp("b.wav", 5000, -500, 0).c_str(), 200, false));
  EXPECT_FALSE(sample.IsPlaying());
  EXPECT_TRUE(AllZero(Pull(64)));
  sample.Play();
  EXPECT_LT(Pull(4)[0], 0);
}

// The game's own sounds, as the build generates them.
TEST_F(EffectsTest, GameSoundsLoadAndPlay) {
  // VESSA_AUDIO_DATA comes from the build; names with no file there are passed over, and the test
  // is skipped only when none is found.
  const std::string folder = VESSA_AUDIO_DATA;
  int found = 0;
  for (const char* name : {"combo0", "combo4", "blacks", "rotate", "scissors", "thunder",
                           "scrollmenu", "rollover", "openglass", "etoile"}) {
    const std::string path = folder + "/" + name + ".ogg";
    if (!std::ifstream(path).good()) continue;
    ++found;
    KSample sample;
    ASSERT_TRUE(sample.LoadSample(path.c_str(), 200, false)) << name;
    sample.SetVolume(100);
    sample.Play();
    EXPECT_TRUE(sample.IsPlaying()) << name;
    EXPECT_FALSE(AllZero(Pull(8192))) << name;
  }
  if (found == 0) {
    GTEST_SKIP() << "no generated sounds in " << folder;
  }
}

// Through SDL itself: the dummy driver opens; a driver that does not exist
// leaves the game silent without a word.
TEST(SoundDeviceTest, ASystemWithoutSoundLeavesEverythingSilent) {
  TempFolder folder;
  const std::string wav = folder.path() + "/fx.wav";
  WriteBytes(wav, MakeWav(1, 44100, 16, Bytes(200, 1)));
  const char* before = std::getenv("SDL_AUDIODRIVER");
  // The value is copied because later setenv calls may invalidate the pointer that getenv
  // returned; from here on, before is only tested for null.
  const std::string saved = before ? before : "";

  // This test does not use the manual-device fixture, so these objects go through SDL's own
  // output.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  {
    // Each object lives in its own block so that it is destroyed before the driver variable
    // changes.
    KSample sample;
    EXPECT_TRUE(sample.LoadSample(wav.c_str(), 200, false));
  }
  // A machine without a sound card: whether ALSA finds one or not, nothing
  // is printed.
  setenv("SDL_AUDIODRIVER", "alsa", 1);
  testing::internal::CaptureStderr();
  {
    KSample sample;
    // The result is not checked, since it depends on whether the machine has a sound card.
    sample.LoadSample(wav.c_str(), 200, false);
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  testing::internal::CaptureStderr();
  {
    KSample sample;
    KSample second;
    // With no driver, both loads fail, and Play, PlayModule and StopModule must do nothing and
    // print nothing.
    EXPECT_FALSE(sample.LoadSample(wav.c_str(), 200, false));
    sample.Play();
    EXPECT_FALSE(sample.IsPlaying());
    EXPECT_FALSE(second.LoadModule(wav.c_str()));
    second.PlayModule(true);
    second.StopModule();
    EXPECT_FALSE(second.IsPlaying());
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // Puts the variable back as it was, unset if it had been unset.
  if (before) {
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  } else {
    unsetenv("SDL_AUDIODRIVER");
  }
}

}  // namespace
