// Sound files whose headers promise what no game sound needs: rates far off
// the sound card's, or hours of samples. The readers refuse them before
// allocating or resampling anything large.
#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/KSample.h"
#include "engine/OggReader.h"
#include "engine/PcmSound.h"
#include "engine/WavReader.h"
#include "tests/audio/AudioTestSupport.h"
#include "tests/audio/SoundFiles.h"
#include "tests/system/PeakMemory.h"
#include "tests/system/TempFolder.h"

namespace {

// Far below what any refused file would have cost (hundreds of megabytes to
// gigabytes), far above what reading a header costs, sanitizers included.
constexpr long kMemoryGuardKiB = 160 * 1024;

class HostileSoundTest : public ManualDeviceTest {};

TEST_F(HostileSoundTest, WavHeadersAreBoundedByWhatTheGameCanPlay) {
  TempFolder folder;
  const Bytes tenthSecond(4410 * 2, 0x10);
  // 300 KB of 8-bit mono claimed at 100 Hz: 50 minutes of sound.
  const Bytes longBody(300000, 0x80);
  const struct {
    const char* what;
    Bytes bytes;
    bool loads;
  } cases[] = {
      {"100 Hz", MakeWav(1, 100, 8, longBody), false},
      {"just below 8 kHz", MakeWav(1, 7999, 16, tenthSecond), false},
      {"8 kHz", MakeWav(1, 8000, 16, tenthSecond), true},
      {"192 kHz", MakeWav(2, 192000, 16, tenthSecond), true},
      {"just above 192 kHz", MakeWav(2, 192001, 16, tenthSecond), false},
      {"rate 0", MakeWav(1, 0, 16, tenthSecond), false},
      {"rate 4 GHz", MakeWav(1, -1, 16, tenthSecond), false},
      {"claims 4 GB, holds a tenth of a second", MakeWav(1, 44100, 16, tenthSecond, 0xfffffff0L), true},
      {"over two minutes at 8 kHz", MakeWav(1, 8000, 8, Bytes(8000 * 121, 0x80)), false},
      {"two minutes at 8 kHz", MakeWav(1, 8000, 8, Bytes(8000 * 120, 0x80)), true},
  };
  for (const auto& c : cases) {
    const std::string path = folder.path() + "/fx.wav";
    WriteBytes(path, c.bytes);
    PcmSound sound;
    EXPECT_EQ(ReadWavFile(path.c_str(), &sound), c.loads) << c.what;
    if (c.loads) continue;
    // A refused file costs no more than its header, resampling included.
    const PeakMemory peak = measurePeakMemory([&] {
      KSample sample;
      if (sample.LoadSample(path.c_str(), 200, false)) _exit(1);
    });
    EXPECT_TRUE(peak.ran) << c.what;
    EXPECT_LT(peak.extraKiB, kMemoryGuardKiB) << c.what;
  }
}

TEST_F(HostileSoundTest, OggIsRefusedPastTwoMinutesOfSound) {
  TempFolder folder;
  const std::string path = folder.path() + "/fx.ogg";
  // Silence compresses to almost nothing: a small file, a long sound.
  const int rate = 8000;
  WriteBytes(path, MakeOgg(1, rate, std::vector<int16_t>(rate * 121, 0)));
  PcmSound sound;
  EXPECT_FALSE(ReadOggFile(path.c_str(), &sound));
  WriteBytes(path, MakeOgg(1, rate, std::vector<int16_t>(rate * 2, 0)));
  EXPECT_TRUE(ReadOggFile(path.c_str(), &sound));
  EXPECT_EQ(sound.rate, rate);
}

}  // namespace
