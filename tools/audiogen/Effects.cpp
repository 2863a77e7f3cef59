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

// Two quick metallic snips of a pair of scissors.
Buffer scissors() {
  Noise noise(0x5C155u);
  Buffer out;
  const double starts[] = {0.0, 0.13};
  const double rings[] = {3100.0, 3600.0};
  for (int s = 0; s < 2; ++s) {
    Buffer snip = silence(0.14);
    Biquad hiss, metal;
    hiss.set(Biquad::Kind::HighPass, 4500.0, 0.7);
    metal.set(Biquad::Kind::BandPass, 6200.0, 8.0);
    for (std::size_t i = 0; i < snip.size(); ++i) {
      const double t = i / kRate;
      const double n = noise.white();
      const double scrape = hiss.run(n) * rise(t, 0.006) * decay(t, 0.035);
      const double clack = metal.run(n) * 1.2 * decay(t, 0.01);
      const double ring = 0.8 * std::sin(kTwoPi * rings[s] * t) * rise(t, 0.001) * decay(t, 0.05);
      snip[i] = static_cast<float>(scrape + clack + ring);
    }
    fadeEnd(snip, 0.03);
    mixInto(out, snip, at(starts[s]), s == 0 ? 0.8 : 1.0);
  }
  softLimit(out, 2.0);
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

// The menu panel sliding in: a band of noise that sweeps up and back down.
Buffer scrollMenu() {
  Noise noise(0x5C2011u);
  Buffer b = silence(0.55);
  Biquad band, band2;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = i / kRate;
    const double x = t / 0.55;
    const double centre = 350.0 + 2600.0 * std::sin(kPi * std::pow(x, 0.8));
    if (i % 32 == 0) {
      band.set(Biquad::Kind::BandPass, centre, 2.2);
      band2.set(Biquad::Kind::BandPass, centre * 1.5, 3.0);
    }
    const double n = noise.white();
    const double env = std::pow(std::sin(kPi * x), 2.0);
    b[i] = static_cast<float>(env * (band.run(n) + 0.5 * band2.run(n)));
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

// A star: a quick upward run of tiny pings over a faint glittering hiss.
Buffer etoile() {
  Noise noise(0xE701Eu);
  const double length = 1.3;
  Buffer out = silence(length);
  const int run[] = {84, 86, 88, 91, 93, 96, 98, 100, 103};
  for (int n = 0; n < 9; ++n) {
    const double hz = noteHz(run[n]) * (1.0 + 0.004 * noise.white());
    Buffer ping = silence(n == 8 ? length - 0.045 * n : 0.6);
    for (std::size_t i = 0; i < ping.size(); ++i) {
      const double t = i / kRate;
      ping[i] = static_cast<float>(rise(t, 0.002) * decay(t, n == 8 ? 0.25 : 0.12) *
                                   (std::sin(kTwoPi * hz * t) + 0.2 * std::sin(kTwoPi * hz * 3.0 * t)));
    }
    fadeEnd(ping, 0.2);
    mixInto(out, ping, at(0.045 * n), 0.55 + 0.05 * n);
  }
  Biquad glitter;
  glitter.set(Biquad::Kind::HighPass, 7000.0, 0.7);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = i / kRate;
    const double sparkle = noise.unit() < 0.02 ? noise.white() : 0.0;
    out[i] += static_cast<float>(0.1 * glitter.run(sparkle * 4.0) * rise(t, 0.1) * decay(t, 0.3));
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
      {"thunder", thunder, -1.0},                {"scrollmenu", scrollMenu, -2.0},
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
