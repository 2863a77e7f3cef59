// The streamed music: loading, its worker thread refilling the two halves,
// order changes while playing, stop and replay, and the music master.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "engine/KSample.h"
#include "engine/ModuleStream.h"
#include "engine/SoundVolume.h"
#include "tests/audio/AudioTestSupport.h"
#include "tests/audio/SoundFiles.h"
#include "tests/system/TempFolder.h"

namespace {

constexpr int kHalf = 4096;

// Order 0 and 28 sound, the orders between are silent.
Bytes TuneModule() {
  std::vector<uint8_t> orders(30, 1);
  orders[0] = 0;
  orders[28] = 0;
  orders[29] = 0;
  return MakeXm(2, {NotePattern(2, 49), SilentPattern(2)}, orders);
}

class ModuleTest : public ManualDeviceTest {
 protected:
  std::string Write(const char* name, const Bytes& bytes) {
    const std::string path = folder_.path() + "/" + name;
    WriteBytes(path, bytes);
    return path;
  }

  // Plays the stream as the device would, one half after the other, but
  // never faster than the worker refills: half n of a play needs the
  // refill that its notification asked for.
  void StartPlaying(KSample& music) {
    refillsAtStart_[0] = MusicRefillsForTesting(0);
    refillsAtStart_[1] = MusicRefillsForTesting(1);
    halvesPlayed_ = 0;
    music.PlayModule(true);
  }
  std::vector<int16_t> PlayHalf() {
    const int n = halvesPlayed_++;
    if (n > 0) {
      const int half = n % 2;
      const uint64_t needed = refillsAtStart_[half] + (n + 1) / 2;
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (MusicRefillsForTesting(half) < needed) {
        if (std::chrono::steady_clock::now() > deadline) {
          ADD_FAILURE() << "no refill of half " << half;
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
    std::vector<int16_t> out;
    for (int i = 0; i < 4; ++i) {
      const std::vector<int16_t> part = Pull(kHalf / 4);
      out.insert(out.end(), part.begin(), part.end());
    }
    return out;
  }
  // Frames from now until the first sound, within `halves` halves; -1 if none.
  int FramesUntilSound(int halves) {
    for (int h = 0; h < halves; ++h) {
      const std::vector<int16_t> out = PlayHalf();
      for (int i = 0; i < kHalf; ++i) {
        if (out[2 * i] != 0 || out[2 * i + 1] != 0) return h * kHalf + i;
      }
    }
    return -1;
  }

  TempFolder folder_;
  uint64_t refillsAtStart_[2] = {0, 0};
  int halvesPlayed_ = 0;
};

TEST_F(ModuleTest, LoadsWhateverTheName) {
  const Bytes xm = TuneModule();
  const Bytes mod = MakeMod({0}, {NotePattern(4, 1)});
  const struct {
    const char* name;
    const Bytes* bytes;
  } cases[] = {{"music.xm", &xm}, {"music.mod", &xm}, {"music.it", &xm}, {"music", &xm},
               {"music.wav", &xm}, {"song.xm", &mod}, {"song.mod", &mod}};
  for (const auto& c : cases) {
    KSample music;
    ASSERT_TRUE(music.LoadModule(Write(c.name, *c.bytes).c_str())) << c.name;
    StartPlaying(music);
    EXPECT_TRUE(music.IsPlaying());
    const int frames = FramesUntilSound(3);
    EXPECT_GE(frames, 0) << c.name;
    EXPECT_LT(frames, 2 * kHalf) << "at most one half of silence first: " << c.name;
    music.StopModule();
  }
}

TEST_F(ModuleTest, OrderChangeIsHeardWithinTwoHalves) {
  KSample music;
  ASSERT_TRUE(music.LoadModule(Write("vessa.xm", TuneModule()).c_str()));
  music.SetModuleOrder(1);
  StartPlaying(music);
  EXPECT_EQ(FramesUntilSound(5), -1) << "order 1 is silent";
  music.SetModuleOrder(28);
  // The half already rendered still plays; the new tune starts with the
  // next one at the latest (its first sample is a zero crossing).
  const int frames = FramesUntilSound(4);
  EXPECT_GE(frames, 0);
  EXPECT_LE(frames, 2 * kHalf + 1);
}

TEST_F(ModuleTest, StopThenPlayStartsAgainFromOrderZero) {
  KSample music;
  ASSERT_TRUE(music.LoadModule(Write("vessa.xm", TuneModule()).c_str()));
  music.SetModuleOrder(1);
  StartPlaying(music);
  EXPECT_EQ(FramesUntilSound(3), -1);
  music.StopModule();
  EXPECT_FALSE(music.IsPlaying());
  EXPECT_TRUE(AllZero(Pull(2 * kHalf))) << "stopped and cleared";
  StartPlaying(music);
  const int frames = FramesUntilSound(3);
  EXPECT_GE(frames, 0);
  EXPECT_LT(frames, 2 * kHalf);
}

TEST_F(ModuleTest, MissingModuleLeavesPlayAndStopDoingNothing) {
  KSample music;
  EXPECT_FALSE(music.LoadModule((folder_.path() + "/none.xm").c_str()));
  EXPECT_FALSE(music.LoadModule(Write("noise.xm", Bytes(50, 7)).c_str()));
  const uint64_t refills = MusicRefillsForTesting(0) + MusicRefillsForTesting(1);
  music.SetModuleOrder(3);
  music.PlayModule(true);
  EXPECT_FALSE(music.IsPlaying());
  music.StopModule();
  EXPECT_TRUE(AllZero(Pull(2 * kHalf)));
  EXPECT_EQ(MusicRefillsForTesting(0) + MusicRefillsForTesting(1), refills);
}

// An IT file of one pattern with one row: the packed events given, then the
// end of the row.
Bytes ItModule(const Bytes& packedRow) {
  Bytes file(0xc0, 0);
  std::copy_n("IMPM", 4, file.begin());
  file[0x20] = 2;     // orders: pattern 0, end
  file[0x26] = 1;     // one pattern
  file[0x28] = 0x14;  // made by tracker version 2.14
  file[0x29] = 0x02;
  file[0x2a] = 0x14;  // compatible with 2.14
  file[0x2b] = 0x02;
  file[0x30] = 128;  // global volume, mixing volume, speed, tempo
  file[0x31] = 48;
  file[0x32] = 6;
  file[0x33] = 125;
  for (int channel = 0; channel < 64; ++channel) {
    file[0x40 + channel] = 32;
    file[0x80 + channel] = 64;
  }
  file.insert(file.end(), {0, 255});
  const uint32_t patternAt = static_cast<uint32_t>(file.size() + 4);
  for (int i = 0; i < 4; ++i) file.push_back(static_cast<uint8_t>(patternAt >> (8 * i)));
  Bytes row = packedRow;
  row.push_back(0);
  file.insert(file.end(), {static_cast<uint8_t>(row.size()), 0, 1, 0, 0, 0, 0, 0});
  file.insert(file.end(), row.begin(), row.end());
  return file;
}

// The IT reader would append a debug file to the working directory for a
// row with two events on one channel; such a module is refused unread.
TEST_F(ModuleTest, MalformedItPatternIsRefusedWithoutLitteringTheFolder) {
  KSample holdsTheDevice;  // the module library is set up while the device is open
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(folder_.path());
  ModuleStream stream;
  EXPECT_TRUE(stream.Load(Write("good.it", ItModule({0x81, 0x01, 60, 0x82, 0x01, 62})).c_str()));
  EXPECT_FALSE(stream.Load(Write("twice.it", ItModule({0x81, 0x01, 60, 0x81, 0x01, 62})).c_str()));
  EXPECT_FALSE(stream.Load(Write("cut.it", ItModule({0x81, 0x0f, 60})).c_str())) << "event past the data";
  EXPECT_FALSE(std::filesystem::exists(folder_.path() + "/dupentry.txt"));
  std::filesystem::current_path(before);
}

TEST_F(ModuleTest, WorkerPicksUpTheMusicMasterOnItsOwn) {
  KSample music;
  ASSERT_TRUE(music.LoadModule(Write("vessa.xm", TuneModule()).c_str()));
  music.SetVolume(80);
  StartPlaying(music);
  int32_t volume = 0;
  ASSERT_TRUE(music.GetBufferVolume(&volume));
  EXPECT_EQ(volume, -1060);
  KSample::SetMasterVolumes(63, -1);
  const auto changed = std::chrono::steady_clock::now();
  const int32_t wanted = -AttenuationForLevel(63 * 80 / 100);
  // Nothing but the worker sets it: waiting for it shows the worker did.
  // The bound only keeps a broken worker from hanging the test.
  while (music.GetBufferVolume(&volume) && volume != wanted &&
         std::chrono::steady_clock::now() - changed < std::chrono::seconds(10)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(volume, wanted);
  KSample::SetMasterVolumes(-1, 20);
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  ASSERT_TRUE(music.GetBufferVolume(&volume));
  EXPECT_EQ(volume, wanted) << "the effects master is not the music's";
}

// The game's own module, as the build generates it: every tune the game
// starts is audible from its first halves.
TEST_F(ModuleTest, GameMusicSoundsAtEveryOrderTheGameUses) {
  const std::string path = std::string(VESSA_AUDIO_DATA) + "/vessa.xm";
  if (!std::ifstream(path).good()) {
    GTEST_SKIP() << "no generated music at " << path;
  }
  KSample music;
  ASSERT_TRUE(music.LoadModule(path.c_str()));
  for (int order : {70, 1, 28, 74}) {
    music.StopModule();
    music.SetModuleOrder(order);
    StartPlaying(music);
    EXPECT_GE(FramesUntilSound(6), 0) << "order " << order;
  }
  music.StopModule();
}

// The real output (SDL's dummy driver plays in real time) while the main
// thread keeps changing orders, volumes and stopping: under
// ThreadSanitizer this shows the worker and the main thread keep apart.
TEST(ModuleOnDeviceTest, MainThreadAndWorkerShareTheMusicSafely) {
  TempFolder folder;
  const std::string path = folder.path() + "/vessa.xm";
  WriteBytes(path, MakeXm(8, {NotePattern(8, 40), SilentPattern(8)}, {0, 1, 0, 1, 0}));
  KSample music;
  if (!music.LoadModule(path.c_str())) {
    GTEST_SKIP() << "no sound device";
  }
  music.SetModuleOrder(70);
  music.PlayModule(true);
  const uint64_t before = MusicRefillsForTesting(0) + MusicRefillsForTesting(1);
  for (int round = 0; round < 6; ++round) {
    for (int i = 0; i < 20; ++i) {
      music.SetModuleOrder(i % 5);
      KSample::SetMasterVolumes(50 + i, -1);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    music.StopModule();
    music.PlayModule(true);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_GT(MusicRefillsForTesting(0) + MusicRefillsForTesting(1), before);
  EXPECT_TRUE(music.IsPlaying());
  music.StopModule();
  KSample::SetMasterVolumes(100, -1);
}

// A music object switched between a playing module and an effect: the
// worker has stopped before anything it reads changes.
TEST(ModuleOnDeviceTest, ReloadWhilePlayingKeepsTheWorkerApart) {
  TempFolder folder;
  const std::string xm = folder.path() + "/vessa.xm";
  const std::string wav = folder.path() + "/fx.wav";
  WriteBytes(xm, MakeXm(2, {NotePattern(2, 40)}, {0}));
  WriteBytes(wav, MakeWav(1, 22050, 16, Pcm16(Sine(1, 22050, 300, 2000, 8000))));
  KSample music;
  if (!music.LoadModule(xm.c_str())) {
    GTEST_SKIP() << "no sound device";
  }
  for (int round = 0; round < 4; ++round) {
    ASSERT_TRUE(music.LoadModule(xm.c_str()));
    music.PlayModule(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(music.LoadModule(xm.c_str())) << "a reload while playing";
    music.PlayModule(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(music.LoadSample(wav.c_str(), 200, false));
    music.Play();
  }
}

// Effects played, reloaded and turned up and down on the main thread while
// the device's own thread mixes them.
TEST(EffectsOnDeviceTest, MainThreadAndMixerShareTheEffectsSafely) {
  TempFolder folder;
  const std::string wav = folder.path() + "/fx.wav";
  const std::string ogg = folder.path() + "/fx.ogg";
  WriteBytes(wav, MakeWav(1, 22050, 16, Pcm16(Sine(1, 22050, 300, 2000, 8000))));
  WriteBytes(ogg, MakeOgg(2, 44100, Sine(2, 44100, 500, 3000, 8000)));
  KSample first, second;
  if (!first.LoadSample(wav.c_str(), 200, false)) {
    GTEST_SKIP() << "no sound device";
  }
  ASSERT_TRUE(second.LoadSample(ogg.c_str(), 200, true));
  second.Play();
  for (int i = 0; i < 150; ++i) {
    first.Play();
    first.SetVolume(i % 100);
    KSample::SetMasterVolumes(-1, 100 - i % 50);
    if (i % 30 == 0) {
      ASSERT_TRUE(second.LoadSample(ogg.c_str(), 200, true));
    }
    second.Play();
    EXPECT_TRUE(second.IsPlaying());
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  KSample::SetMasterVolumes(-1, 100);
}

}  // namespace
