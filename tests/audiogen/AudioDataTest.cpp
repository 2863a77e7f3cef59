// Checks the sound effects and the music module the build generated.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include "tests/audiogen/ModulePlayers.h"
#include "tools/audiogen/GameVolumes.h"
#include "tools/audiogen/Heard.h"
#include "tools/audiogen/Loudness.h"
#include "tools/audiogen/Music.h"
#include "tools/audiogen/Synth.h"
#include "tools/audiogen/TuneLevel.h"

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

TEST(AudioData, EffectsDecodeAudibleWithoutClipOrOffset) {
  for (const audiogen::PlayedEffect& e : audiogen::kPlayedEffects) {
    const char* name = e.name;
    SCOPED_TRACE(name);
    const Decoded d = decode(kAudio + "/" + name + ".ogg");
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.rate, 44100);
    const double seconds = double(d.samples.size()) / d.channels / d.rate;
    EXPECT_GE(seconds, 0.1);
    EXPECT_LE(seconds, 1.5);
    const Levels l = levelsOf(d.samples);
    EXPECT_LE(l.peak, kMinus1Db) << "peak " << db(l.peak) << " dBFS";
    // The menu's slide is played near full volume, so its file is quiet.
    EXPECT_GT(l.rms, std::pow(10.0, -50.0 / 20.0)) << "rms " << db(l.rms) << " dBFS";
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

std::vector<std::uint8_t> moduleBytes() {
  std::ifstream in(kAudio + "/vessa.xm", std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// As heard at the options screen's default levels: each effect's loudest
// 50 ms near the RMS of the music it plays over (the two match tunes, or
// the menu tune), and the menu's slide under every chain sound.
TEST(AudioData, EffectsSitNearTheMusicAtTheDefaultLevels) {
  const std::vector<std::uint8_t> bytes = moduleBytes();
  const double matchHeard = audiogen::backdropRmsDb(bytes, audiogen::Backdrop::Match) + audiogen::musicGainDb();
  const double menuHeard = audiogen::backdropRmsDb(bytes, audiogen::Backdrop::Menu) + audiogen::musicGainDb();
  std::printf("music heard at %.1f dBFS in the match, %.1f dBFS in the menu\n", matchHeard, menuHeard);
  double quietestChain = 0, slide = -200;
  for (const audiogen::PlayedEffect& e : audiogen::kPlayedEffects) {
    SCOPED_TRACE(e.name);
    const Decoded d = decode(kAudio + "/" + e.name + ".ogg");
    ASSERT_TRUE(d.ok);
    const double heard =
        audiogen::loudestWindowDb(d.samples, static_cast<int>(d.rate)) + audiogen::effectGainDb(e.volume);
    const double music = e.backdrop == audiogen::Backdrop::Menu ? menuHeard : matchHeard;
    std::printf("%-11s heard at %6.1f dBFS, %+5.1f dB over its music\n", e.name, heard, heard - music);
    EXPECT_NEAR(heard, music, 3.0);
    if (std::string(e.name).rfind("combo", 0) == 0) quietestChain = std::min(quietestChain, heard);
    if (std::string(e.name) == "scrollmenu") slide = heard;
  }
  EXPECT_LT(slide, quietestChain);
}

// Small speakers play little below 250 Hz: once their first thud is over,
// the black drops' landing and the thunder's rumble keep a mid-range body
// (250 Hz to 2 kHz) about as strong as their lows.
TEST(AudioData, LowEffectsKeepAMidRangeBody) {
  for (const char* name : {"blacks", "thunder"}) {
    SCOPED_TRACE(name);
    const Decoded d = decode(kAudio + "/" + name + ".ogg");
    ASSERT_TRUE(d.ok);
    const audiogen::Buffer after(d.samples.begin() + d.rate * 15 / 100, d.samples.end());
    const double low = audiogen::bandPowerDb(after, 0, 250, d.rate);
    const double mid = audiogen::bandPowerDb(after, 250, 2000, d.rate);
    std::printf("%-8s after 150 ms: below 250 Hz %6.1f dB, 250 Hz - 2 kHz %6.1f dB\n", name, low, mid);
    EXPECT_GT(mid, low - 3.0);
  }
}

// A voice cut off mid-swing leaves a step that only the highest frequencies
// carry and that is shorter than any attack: in the signal's curvature (its
// second difference), a millisecond far stronger than the 4 ms on either
// side. Stretches 60 dB under the sound's strongest are the coder's dust in
// the silence, not clicks anyone hears.
TEST(AudioData, EffectsHaveNoClicks) {
  for (const audiogen::PlayedEffect& e : audiogen::kPlayedEffects) {
    SCOPED_TRACE(e.name);
    const Decoded d = decode(kAudio + "/" + e.name + ".ogg");
    ASSERT_TRUE(d.ok);
    std::vector<double> curvature(d.samples.size(), 0.0);
    for (std::size_t i = 2; i < d.samples.size(); ++i) {
      const double c = d.samples[i] - 2 * d.samples[i - 1] + d.samples[i - 2];
      curvature[i] = c * c;
    }
    const std::size_t window = static_cast<std::size_t>(d.rate / 1000), side = 4 * window;
    auto mean = [&](std::size_t from, std::size_t count) {
      double sum = 0;
      for (std::size_t i = from; i < from + count; ++i) sum += curvature[i];
      return sum / double(count);
    };
    double strongest = 0;
    for (std::size_t start = 0; start + window <= curvature.size(); start += window / 2)
      strongest = std::max(strongest, mean(start, window));
    double worst = 0, worstAt = 0;
    for (std::size_t start = side; start + window + side <= curvature.size(); start += window / 2) {
      const double here = mean(start, window);
      if (here < strongest * 1e-6) continue;
      const double around = std::max({mean(start - side, side), mean(start + window, side), 1e-12});
      if (here / around > worst) {
        worst = here / around;
        worstAt = double(start) / d.rate;
      }
    }
    EXPECT_LT(10.0 * std::log10(worst), 12.0) << "a click at " << worstAt << " s";
  }
}

// The share of a signal's power between `lowHz` and `highHz`.
double bandShare(const audiogen::Buffer& b, double lowHz, double highHz, long rate = 44100) {
  return std::pow(10.0, (audiogen::bandPowerDb(b, lowHz, highHz, rate) - audiogen::bandPowerDb(b, 0, 20000, rate)) / 10);
}

// The power-weighted mean frequency, over third-octave bands.
double centroidHz(const audiogen::Buffer& b, long rate) {
  double sum = 0, weighted = 0;
  for (double hz = 50; hz < 20000; hz *= std::pow(2.0, 1.0 / 3)) {
    const double power = std::pow(10.0, audiogen::bandPowerDb(b, hz / 1.12, hz * 1.12, rate) / 10);
    sum += power;
    weighted += power * hz;
  }
  return weighted / sum;
}

// The scissors snip in the middle of the band rather than hiss across it,
// and the star's tail is a fading note with nothing whistling above it.
TEST(AudioData, SnipAndStarStayOutOfTheTopOctaves) {
  const Decoded scissors = decode(kAudio + "/scissors.ogg");
  ASSERT_TRUE(scissors.ok);
  const audiogen::Buffer snip(scissors.samples.begin(), scissors.samples.end());
  const double above10k = bandShare(snip, 10000, 20000, scissors.rate);
  const double centroid = centroidHz(snip, scissors.rate);
  std::printf("scissors: %.1f%% above 10 kHz, centroid %.0f Hz\n", 100 * above10k, centroid);
  EXPECT_LT(above10k, 0.03);
  EXPECT_LT(centroid, 4000);

  const Decoded etoile = decode(kAudio + "/etoile.ogg");
  ASSERT_TRUE(etoile.ok);
  const audiogen::Buffer tail(etoile.samples.end() - etoile.rate * 6 / 10, etoile.samples.end());
  const double high = bandShare(tail, 6000, 20000, etoile.rate);
  std::printf("etoile's last 600 ms: %.2f%% above 6 kHz\n", 100 * high);
  EXPECT_LT(high, 0.005);
}

// Small speakers carry the melody: in every tune the 2 to 8 kHz band stays
// within 10 dB of the 250 Hz to 2 kHz band, the leads have presence (a fair
// share between 2 and 5 kHz) and the lows under 400 Hz do not swamp them.
TEST(AudioData, TunesAreBrightEnoughForSmallSpeakers) {
  const std::vector<std::uint8_t> bytes = moduleBytes();
  for (int order : {audiogen::kMatchTuneOrders[0], audiogen::kMatchTuneOrders[1], audiogen::kMenuTuneOrder,
                    audiogen::kRematchTuneOrder}) {
    SCOPED_TRACE(order);
    const std::vector<float> stereo = audiogen::renderTune(bytes, order, 60.0);
    audiogen::Buffer mono(stereo.size() / 2);
    for (std::size_t i = 0; i < mono.size(); ++i) mono[i] = 0.5f * (stereo[2 * i] + stereo[2 * i + 1]);
    const double mid = audiogen::bandPowerDb(mono, 250, 2000);
    const double high = audiogen::bandPowerDb(mono, 2000, 8000);
    const double presence = bandShare(mono, 2000, 5000), lows = bandShare(mono, 0, 400);
    std::printf("from order %2d: 250 Hz - 2 kHz %6.1f dB, 2 - 8 kHz %6.1f dB; %4.1f%% at 2 - 5 kHz, %4.1f%% below 400 Hz\n",
                order, mid, high, 100 * presence, 100 * lows);
    EXPECT_GT(high, mid - 10.0);
    EXPECT_GT(presence, 0.065);
    EXPECT_LT(lows, 0.45);
  }
}

// The game's own output, through its mixer and output stage: at the default
// levels every tune sounds at a desktop's loudness (-23 LUFS +-2) with room
// under the true-peak limit; with both sliders at the top neither a tune
// nor any effect passes -1 dBTP; every effect is clearly heard.
TEST(AudioData, OutputMeetsTheDesktopLoudnessTarget) {
  const std::vector<std::uint8_t> bytes = moduleBytes();
  for (int order : {audiogen::kMatchTuneOrders[0], audiogen::kMatchTuneOrders[1], audiogen::kMenuTuneOrder,
                    audiogen::kRematchTuneOrder}) {
    SCOPED_TRACE(order);
    const loudness::Reading heard = audiogen::heardTune(bytes, order, 60.0, audiogen::defaultLevels());
    const loudness::Reading top = audiogen::heardTune(bytes, order, 60.0, audiogen::kTopLevels);
    std::printf("from order %2d: %6.1f LUFS, true peak %5.1f dBTP; at the top %6.1f LUFS, %5.1f dBTP\n", order,
                heard.integratedLufs, heard.truePeakDb, top.integratedLufs, top.truePeakDb);
    EXPECT_NEAR(heard.integratedLufs, -23.0, 2.0);
    EXPECT_LE(heard.truePeakDb, -1.0);
    EXPECT_GT(top.integratedLufs, heard.integratedLufs + 4.0) << "the slider's top is louder";
    EXPECT_LE(top.truePeakDb, -1.0);
  }
  for (const audiogen::PlayedEffect& e : audiogen::kPlayedEffects) {
    SCOPED_TRACE(e.name);
    const Decoded d = decode(kAudio + "/" + e.name + ".ogg");
    ASSERT_TRUE(d.ok);
    const audiogen::Buffer samples(d.samples.begin(), d.samples.end());
    const loudness::Reading heard = audiogen::heardEffect(samples, e.volume, audiogen::defaultLevels());
    const loudness::Reading top = audiogen::heardEffect(samples, e.volume, audiogen::kTopLevels);
    std::printf("%-11s max momentary %6.1f LUFS, true peak at the top %5.1f dBTP\n", e.name, heard.maxMomentaryLufs,
                top.truePeakDb);
    // Even the shortest tick, measured over 400 ms, is within 12 LU of the music.
    EXPECT_GT(heard.maxMomentaryLufs, -35.0);
    EXPECT_LE(top.truePeakDb, -1.0);
  }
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
    double peak = 0, sum = 0, side = 0, quietest = 1.0;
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
      side += b.sideSquares;
      clipped = clipped || b.clipped;
      frames += b.frames;
      if (i % 20 == 19) quietest = std::min(quietest, b.peak);
    }
    EXPECT_GE(lowest, t.first);
    EXPECT_LE(highest, t.last);
    EXPECT_FALSE(clipped);
    const double rms = std::sqrt(sum / (2.0 * frames));
    // The instruments are spread across the field: the difference of the
    // two sides carries a fair share of the sound.
    const double width = sum > 0 ? 10.0 * std::log10(std::max(side, 1e-30) / (0.5 * sum)) : -200.0;
    if (t.silent) {
      EXPECT_EQ(peak, 0.0);
    } else {
      EXPECT_GT(rms, 0.02);
      EXPECT_GT(quietest, 0.0) << "a silent stretch";
      EXPECT_GT(width, -20.0) << "side against the whole, dB";
    }
    std::printf("%-7s from order %2d: orders %2d..%2d, peak %6.1f dBFS, rms %6.1f dBFS, side %6.1f dB\n", playerName,
                t.start, lowest, highest, db(peak), db(rms), width);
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
