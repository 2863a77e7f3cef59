// Checks the sound effects and the music module the build generated.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include "tests/audiogen/ModulePlayers.h"

namespace {

const std::string kAudio = VESSA_AUDIO_DIR;
const double kMinus1Db = std::pow(10.0, -1.0 / 20.0);

struct Decoded {
  bool ok = false;
  int channels = 0;
  long rate = 0;
  std::vector<double> samples;  // interleaved, full scale 1.0
};

Decoded decode(const std::string& path) {
  Decoded d;
  OggVorbis_File vf;
  if (ov_fopen(path.c_str(), &vf) != 0) return d;
  const vorbis_info* info = ov_info(&vf, -1);
  d.channels = info->channels;
  d.rate = info->rate;
  char buffer[16384];
  int section = 0;
  long got;
  while ((got = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &section)) > 0) {
    const auto* pcm = reinterpret_cast<const short*>(buffer);
    for (long i = 0; i < got / 2; ++i) d.samples.push_back(pcm[i] / 32768.0);
  }
  ov_clear(&vf);
  d.ok = got == 0;
  return d;
}

struct Levels {
  double peak = 0, rms = 0, mean = 0;
};

Levels levelsOf(const std::vector<double>& s) {
  Levels l;
  for (double v : s) {
    l.peak = std::max(l.peak, std::fabs(v));
    l.rms += v * v;
    l.mean += v;
  }
  if (!s.empty()) {
    l.rms = std::sqrt(l.rms / s.size());
    l.mean /= s.size();
  }
  return l;
}

double db(double v) { return 20.0 * std::log10(std::max(v, 1e-9)); }

const char* const kEffects[] = {"combo0", "combo1", "combo2",     "combo3",    "combo4", "blacks",  "rotate",
                                "scissors", "thunder", "scrollmenu", "rollover", "openglass", "etoile"};

TEST(AudioData, EffectsDecodeAudibleWithoutClipOrOffset) {
  for (const char* name : kEffects) {
    SCOPED_TRACE(name);
    const Decoded d = decode(kAudio + "/" + name + ".ogg");
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.rate, 44100);
    const double seconds = double(d.samples.size()) / d.channels / d.rate;
    EXPECT_GE(seconds, 0.1);
    EXPECT_LE(seconds, 1.5);
    const Levels l = levelsOf(d.samples);
    EXPECT_LE(l.peak, kMinus1Db) << "peak " << db(l.peak) << " dBFS";
    EXPECT_GT(l.rms, std::pow(10.0, -40.0 / 20.0)) << "rms " << db(l.rms) << " dBFS";
    EXPECT_LT(std::fabs(l.mean), 0.002) << "DC offset";
    // Starts and ends on silence: no click.
    EXPECT_LT(std::fabs(d.samples.front()), 0.02);
    EXPECT_LT(std::fabs(d.samples.back()), 0.02);
    std::printf("%-11s %.2f s  peak %6.1f dBFS  rms %6.1f dBFS\n", name, seconds, db(l.peak), db(l.rms));
  }
}

double zeroCrossingsPerSecond(const std::vector<double>& s, std::size_t from, long rate) {
  int crossings = 0;
  for (std::size_t i = from + 1; i < s.size(); ++i)
    if ((s[i - 1] < 0) != (s[i] < 0)) ++crossings;
  return crossings * double(rate) / double(s.size() - from);
}

TEST(AudioData, ChainSoundsRiseStepByStep) {
  double previous = 0;
  for (int level = 0; level < 5; ++level) {
    const Decoded d = decode(kAudio + "/combo" + std::to_string(level) + ".ogg");
    ASSERT_TRUE(d.ok);
    ASSERT_EQ(d.channels, 1);
    // The ringing tail is the top note of the arpeggio.
    const double rate = zeroCrossingsPerSecond(d.samples, d.samples.size() * 6 / 10, d.rate);
    EXPECT_GT(rate, previous * 1.1) << "combo" << level;
    previous = rate;
  }
}

// Loudness as heard: the loudest 50 ms of the file, lowered by the game's
// volume for it (the volume table's attenuation at that level).
TEST(AudioData, EffectsAreBalancedAtTheirGameVolumes) {
  struct Played {
    const char* name;
    double gainDb;
  };
  const Played played[] = {{"combo0", -14.8}, {"combo4", -14.8},     {"blacks", -14.8},   {"rotate", -14.8},
                           {"scissors", -18.6}, {"thunder", -18.6},  {"scrollmenu", -2.0}, {"rollover", -10.0},
                           {"openglass", -18.6}, {"etoile", -23.4}};
  double loudest = -200, quietest = 0;
  for (const Played& p : played) {
    const Decoded d = decode(kAudio + "/" + p.name + ".ogg");
    ASSERT_TRUE(d.ok);
    const std::size_t window = static_cast<std::size_t>(d.rate / 20);
    double best = 0;
    for (std::size_t start = 0; start + window <= d.samples.size(); start += window / 4) {
      double sum = 0;
      for (std::size_t i = start; i < start + window; ++i) sum += d.samples[i] * d.samples[i];
      best = std::max(best, sum / window);
    }
    const double heard = 10.0 * std::log10(best) + p.gainDb;
    std::printf("%-11s heard at %6.1f dBFS\n", p.name, heard);
    loudest = std::max(loudest, heard);
    quietest = std::min(quietest, heard);
  }
  EXPECT_LT(loudest - quietest, 10.0);
}

std::vector<std::uint8_t> moduleBytes() {
  std::ifstream in(kAudio + "/vessa.xm", std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Where the game starts tunes and the orders each tune must stay within.
struct TuneRange {
  int start, first, last;
  bool silent;
};
const TuneRange kTunes[] = {{0, 0, 0, true}, {1, 1, 27, false}, {28, 28, 69, false}, {70, 70, 73, false},
                            {74, 74, 255, false}};

void playEveryTune(audiotest::Player& player, const char* playerName) {
  ASSERT_TRUE(player.loaded());
  ASSERT_GE(player.orderCount(), 75);
  const long block = audiotest::kRate / 10;
  for (const TuneRange& t : kTunes) {
    SCOPED_TRACE(std::string(playerName) + " from order " + std::to_string(t.start));
    ASSERT_TRUE(player.startAt(t.start));
    double peak = 0, sum = 0, quietest = 1.0;
    long frames = 0;
    bool clipped = false;
    int lowest = 999, highest = -1;
    for (int i = 0; i < 1500; ++i) {  // 150 s
      const audiotest::Block b = player.render(block);
      ASSERT_EQ(b.frames, block) << "the tune stopped after " << frames / double(audiotest::kRate) << " s";
      lowest = std::min(lowest, b.order);
      highest = std::max(highest, b.order);
      peak = std::max(peak, b.peak);
      sum += b.sumSquares;
      clipped = clipped || b.clipped;
      frames += b.frames;
      if (i % 20 == 19) quietest = std::min(quietest, b.peak);
    }
    EXPECT_GE(lowest, t.first);
    EXPECT_LE(highest, t.last);
    EXPECT_FALSE(clipped);
    const double rms = std::sqrt(sum / (2.0 * frames));
    if (t.silent) {
      EXPECT_EQ(peak, 0.0);
    } else {
      EXPECT_GT(rms, 0.02);
      EXPECT_GT(quietest, 0.0) << "a silent stretch";
    }
    std::printf("%-7s from order %2d: orders %2d..%2d, peak %6.1f dBFS, rms %6.1f dBFS\n", playerName, t.start, lowest,
                highest, db(peak), db(rms));
  }
}

TEST(AudioData, MusicStaysInEachTuneWithTheGamesPlayer) {
  const std::vector<std::uint8_t> bytes = moduleBytes();
  audiotest::DumbPlayer player(bytes);
  playEveryTune(player, "DUMB");
}

TEST(AudioData, MusicStaysInEachTuneWithASecondPlayer) {
  const std::vector<std::uint8_t> bytes = moduleBytes();
  audiotest::OpenMptPlayer player(bytes);
  playEveryTune(player, "openmpt");
}

}  // namespace
