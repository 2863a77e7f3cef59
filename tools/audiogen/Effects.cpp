#include "tools/audiogen/Effects.h"

#include <algorithm>

#include "tools/audiogen/GameVolumes.h"

namespace audiogen {
namespace {

constexpr double kRate = kEffectRate;

std::size_t at(double seconds) { return static_cast<std::size_t>(seconds * kRate + 0.5); }

// A bright FM pluck that rings like a small bell: the modulation index falls
// quickly, so the attack sparkles and the tail is nearly a pure tone.
Buffer bellPluck(double hz, double seconds, double brightness, double ring) {
  Buffer b = silence(seconds);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = i / kRate;
    const double env = rise(t, 0.003) * decay(t, ring);
    const double index = brightness * decay(t, 0.04);
    const double mod = index * std::sin(kTwoPi * hz * 3.0 * t);
    const double body = std::sin(kTwoPi * hz * t + mod);
    const double shimmer = 0.18 * std::sin(kTwoPi * hz * 2.0 * t) * decay(t, ring * 0.5);
    b[i] = static_cast<float>(env * (body + shimmer));
  }
  fadeEnd(b, seconds * 0.3);
  return b;
}

// Chains climb step by step: each level starts higher and adds one note to
// a quick upward arpeggio, ending on a bright C major chord.
Buffer combo(int level) {
  static const std::vector<int> arpeggios[5] = {
      {72, 76}, {74, 77, 81}, {76, 79, 83, 88}, {79, 83, 86, 91, 95}, {84, 88, 91, 96, 100, 103}};
  const std::vector<int>& notes = arpeggios[level];
  const double step = 0.055 - 0.005 * level;
  Buffer out;
  for (std::size_t n = 0; n < notes.size(); ++n) {
    const bool last = n + 1 == notes.size();
    Buffer note = bellPluck(noteHz(notes[n]), last ? 0.6 : 0.3, 1.6 + 0.2 * level, last ? 0.16 : 0.07);
    mixInto(out, note, at(step * n), last ? 1.0 : 0.7);
  }
  return out;
}

// A few black drops landing: heavy thumps with a stony knock on top. The
// thump is driven into saturation and the stone rings in the mid-range, so
// small speakers that cannot play the low body still carry the landing.
Buffer blacks() {
  Noise noise(0xB1AC5u);
  Buffer out;
  const double starts[] = {0.0, 0.07, 0.16};
  const double pitches[] = {95.0, 80.0, 105.0};
  const double stones[] = {410.0, 360.0, 455.0};
  for (int d = 0; d < 3; ++d) {
    Buffer thump = silence(0.34);
    Biquad knock, grit;
    knock.set(Biquad::Kind::BandPass, 700.0, 1.2);
    grit.set(Biquad::Kind::BandPass, stones[d] * 1.9, 2.5);
    double phase = 0;
    for (std::size_t i = 0; i < thump.size(); ++i) {
      const double t = i / kRate;
      const double hz = 38.0 + pitches[d] * decay(t, 0.03);
      phase += kTwoPi * hz / kRate;
      const double body = std::tanh(2.5 * std::sin(phase)) * rise(t, 0.002) * decay(t, 0.09);
      const double click = knock.run(noise.white()) * decay(t, 0.012);
      const double stone = (std::sin(kTwoPi * stones[d] * t) + 0.5 * std::sin(kTwoPi * stones[d] * 1.52 * t) +
                            1.2 * grit.run(noise.white())) *
                           rise(t, 0.003) * decay(t, 0.1);
      thump[i] = static_cast<float>(0.8 * body + 0.9 * click + 1.1 * stone);
    }
    fadeEnd(thump, 0.08);
    mixInto(out, thump, at(starts[d]), d == 0 ? 1.0 : 0.8);
  }
  return out;
}

// The pair turning: a short, dry wooden tick.
Buffer rotate() {
  Noise noise(0x707A7Eu);
  Buffer b = silence(0.1);
  Biquad body;
  body.set(Biquad::Kind::BandPass, 2400.0, 6.0);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = i / kRate;
    const double tone =
        std::sin(kTwoPi * 1750.0 * t) * decay(t, 0.016) + 0.4 * std::sin(kTwoPi * 3300.0 * t) * decay(t, 0.008);
    const double tick = body.run(noise.white()) * decay(t, 0.005) * 3.0;
    b[i] = static_cast<float>(rise(t, 0.002) * (tone + tick));
  }
  fadeEnd(b, 0.03);
  return b;
}

// Two quick snips of a pair of scissors: the blades slide with a short
// scrape, then close with a click and a metallic ring. All of it sits in
// the middle of the band, where a snip is heard, and none of it is hiss.
Buffer scissors() {
  Noise noise(0x5C155u);
  Buffer out;
  const double starts[] = {0.0, 0.12};
  const double rings[] = {2350.0, 2750.0};
  for (int s = 0; s < 2; ++s) {
    Buffer snip = silence(0.12);
    Biquad scrape, click, top;
    scrape.set(Biquad::Kind::BandPass, 1800.0, 1.4);
    click.set(Biquad::Kind::BandPass, 3200.0, 2.0);
    top.set(Biquad::Kind::LowPass, 6000.0, 0.7);
    for (std::size_t i = 0; i < snip.size(); ++i) {
      const double t = i / kRate;
      const double n = noise.white();
      const double slide = scrape.run(n) * rise(t, 0.004) * decay(t, 0.02);
      const double shut = t - 0.03;  // the blades meet
      const double knock = click.run(n) * (shut >= 0 ? 3.0 * decay(shut, 0.003) : 0.0);
      const double ring = shut >= 0 ? (std::sin(kTwoPi * rings[s] * shut) + 0.4 * std::sin(kTwoPi * rings[s] * 1.47 * shut)) *
                                          rise(shut, 0.0005) * decay(shut, 0.025)
                                    : 0.0;
      snip[i] = static_cast<float>(top.run(0.8 * slide + knock + 0.6 * ring));
    }
    fadeEnd(snip, 0.02);
    mixInto(out, snip, at(starts[s]), s == 0 ? 0.85 : 1.0);
  }
  return out;
}

// A crack of lightning, then a rolling rumble. The rumble is saturated and
// carries a band of rolling crackle in the mid-range, so it still reads on
// small speakers.
Buffer thunder() {
  Noise noise(0x7B0DE2u);
  Buffer b = silence(1.45);
  Biquad crackFilter, crackTop, rumbleFilter, rumbleFilter2, crackleFilter, crackleTop;
  crackFilter.set(Biquad::Kind::HighPass, 1200.0, 0.7);
  crackTop.set(Biquad::Kind::LowPass, 7000.0, 0.7);
  rumbleFilter.set(Biquad::Kind::LowPass, 180.0, 0.9);
  rumbleFilter2.set(Biquad::Kind::LowPass, 220.0, 0.7);
  crackleFilter.set(Biquad::Kind::BandPass, 650.0, 0.9);
  crackleTop.set(Biquad::Kind::LowPass, 1800.0, 0.7);
  OnePole roll;
  roll.set(6.0);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = i / kRate;
    const double n = noise.white();
    // The crack is a few bursts a few milliseconds apart.
    const double crackEnv = decay(t, 0.035) + 0.6 * (t > 0.045 ? decay(t - 0.045, 0.03) : 0.0) +
                            0.4 * (t > 0.1 ? decay(t - 0.1, 0.04) : 0.0);
    const double crack = crackTop.run(std::tanh(3.0 * crackFilter.run(n))) * crackEnv * rise(t, 0.004);
    // The rumble swells and rolls: its loudness follows slow noise.
    const double wobble = 0.6 + 0.8 * std::fabs(roll.run(noise.white() * 14.0));
    const double rumbleEnv = rise(t, 0.12) * decay(t, 0.45) * wobble;
    const double rumble = std::tanh(rumbleFilter2.run(rumbleFilter.run(n)) * 12.0) * rumbleEnv * 0.45;
    const double crackle = crackleTop.run(crackleFilter.run(noise.white())) * rumbleEnv * wobble * 3.0;
    b[i] = static_cast<float>(0.3 * crack + rumble + crackle);
  }
  fadeEnd(b, 0.35);
  return b;
}

// The menu panel sliding in: a swish of air that sweeps up quickly and
// falls back, over a soft rising tone that carries it over the menu music.
Buffer scrollMenu() {
  Noise noise(0x5C2011u);
  const double length = 0.45;
  Buffer b = silence(length);
  Biquad band, band2;
  double phase = 0;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = i / kRate;
    const double x = t / length;
    const double centre = 500.0 + 2500.0 * std::sin(kPi * std::pow(x, 0.7));
    if (i % 32 == 0) {
      band.set(Biquad::Kind::BandPass, centre, 1.6);
      band2.set(Biquad::Kind::BandPass, centre * 1.6, 2.5);
    }
    const double env = std::pow(std::sin(kPi * std::pow(x, 0.6)), 1.5);
    phase += kTwoPi * (330.0 + 500.0 * x) / kRate;
    const double n = noise.white();
    b[i] = static_cast<float>(env * (band.run(n) + 0.6 * band2.run(n) + 0.25 * std::sin(phase)));
  }
  return b;
}

// A choice being made: a soft, rounded click with a hint of pitch.
Buffer rollover() {
  Buffer b = silence(0.1);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = i / kRate;
    const double hz = 1100.0 + 500.0 * decay(t, 0.004);
    const double v = std::sin(kTwoPi * hz * t) * decay(t, 0.014) + 0.3 * std::sin(kTwoPi * 2.0 * hz * t) * decay(t, 0.006);
    b[i] = static_cast<float>(rise(t, 0.0015) * v);
  }
  fadeEnd(b, 0.03);
  return b;
}

// A struck glass: inharmonic partials with long, slightly beating tails.
Buffer openGlass() {
  Buffer b = silence(1.5);
  struct Partial {
    double ratio, gain, tau;
  };
  const Partial partials[] = {{1.0, 1.0, 0.55}, {2.32, 0.5, 0.35}, {4.25, 0.3, 0.2}, {6.63, 0.18, 0.12}, {9.38, 0.1, 0.07}};
  const double f0 = noteHz(88);  // E6
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = i / kRate;
    double v = 0;
    for (const Partial& p : partials) {
      const double hz = f0 * p.ratio;
      v += p.gain * decay(t, p.tau) * (std::sin(kTwoPi * hz * t) + 0.6 * std::sin(kTwoPi * (hz + 2.5) * t));
    }
    // A second, softer strike a fifth above makes it open up.
    if (t > 0.09) {
      const double u = t - 0.09;
      v += 0.45 * decay(u, 0.4) * rise(u, 0.002) * std::sin(kTwoPi * f0 * 1.5 * u);
    }
    b[i] = static_cast<float>(rise(t, 0.002) * v);
  }
  fadeEnd(b, 0.35);
  return b;
}

// A star: a quick upward run of tiny pings over a brief glitter. The pings
// are round tones with only a faint octave, and the top one rings on alone,
// so the tail is a fading note with nothing whistling above it.
Buffer etoile() {
  Noise noise(0xE701Eu);
  const double length = 1.3;
  Buffer out = silence(length);
  const int run[] = {79, 81, 84, 86, 88, 91, 93, 96};
  const int count = sizeof run / sizeof run[0];
  for (int n = 0; n < count; ++n) {
    const bool last = n == count - 1;
    const double hz = noteHz(run[n]) * (1.0 + 0.004 * noise.white());
    Buffer ping = silence(last ? length - 0.05 * n : 0.5);
    for (std::size_t i = 0; i < ping.size(); ++i) {
      const double t = i / kRate;
      ping[i] = static_cast<float>(rise(t, 0.002) * decay(t, last ? 0.25 : 0.1) *
                                   (std::sin(kTwoPi * hz * t) + 0.12 * std::sin(kTwoPi * hz * 2.0 * t) * decay(t, 0.03)));
    }
    fadeEnd(ping, 0.2);
    mixInto(out, ping, at(0.05 * n), 0.55 + 0.06 * n);
  }
  Biquad glitter;
  glitter.set(Biquad::Kind::BandPass, 5000.0, 1.2);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = i / kRate;
    const double sparkle = noise.unit() < 0.02 ? noise.white() : 0.0;
    out[i] += static_cast<float>(0.15 * glitter.run(sparkle * 4.0) * rise(t, 0.05) * decay(t, 0.12));
  }
  out.resize(at(length));
  fadeEnd(out, 0.3);
  return out;
}

}  // namespace

std::vector<EffectSound> makeEffects() {
  // Each effect's loudest 50 ms, as heard at the game's default levels,
  // sits this many dB from the music's RMS: the chains stand out a little,
  // the turning tick and the menu slide sit under them.
  struct Plan {
    const char* name;
    Buffer (*make)();
    double overMusicDb;
  };
  const Plan plans[] = {
      {"combo0", [] { return combo(0); }, 0.5}, {"combo1", [] { return combo(1); }, 0.9},
      {"combo2", [] { return combo(2); }, 1.3}, {"combo3", [] { return combo(3); }, 1.7},
      {"combo4", [] { return combo(4); }, 2.1}, {"blacks", blacks, 0.5},
      {"rotate", rotate, -2.0},                 {"scissors", scissors, -1.5},
      {"thunder", thunder, -1.0},                {"scrollmenu", scrollMenu, 0.0},
      {"rollover", rollover, -1.5},             {"openglass", openGlass, -1.5},
      {"etoile", etoile, -2.0},
  };
  const double musicHeardDb = kMusicRmsDb + musicGainDb();
  std::vector<EffectSound> out;
  for (const Plan& p : plans) {
    Buffer b = p.make();
    finish(b, musicHeardDb + p.overMusicDb - effectGainDb(playedEffect(p.name)->volume), kEffectPeakDb);
    out.push_back({std::string(p.name) + ".ogg", b});
  }
  return out;
}

}  // namespace audiogen
