#include "tools/audiogen/Effects.h"

#include <algorithm>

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

// A few black drops landing: soft low thumps with a short knock on top.
Buffer blacks() {
  Noise noise(0xB1AC5u);
  Buffer out;
  const double starts[] = {0.0, 0.07, 0.16};
  const double pitches[] = {95.0, 80.0, 105.0};
  for (int d = 0; d < 3; ++d) {
    Buffer thump = silence(0.3);
    Biquad knock;
    knock.set(Biquad::Kind::BandPass, 700.0, 1.2);
    double phase = 0;
    for (std::size_t i = 0; i < thump.size(); ++i) {
      const double t = i / kRate;
      const double hz = 38.0 + pitches[d] * decay(t, 0.03);
      phase += kTwoPi * hz / kRate;
      const double body = std::sin(phase) * rise(t, 0.002) * decay(t, 0.09);
      const double click = knock.run(noise.white()) * decay(t, 0.012);
      thump[i] = static_cast<float>(body + 0.9 * click);
    }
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
    const double tone = std::sin(kTwoPi * 1750.0 * t) * decay(t, 0.010) + 0.4 * std::sin(kTwoPi * 3300.0 * t) * decay(t, 0.006);
    const double tick = body.run(noise.white()) * decay(t, 0.005) * 3.0;
    b[i] = static_cast<float>(rise(t, 0.002) * (tone + tick));
  }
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
      const double scrape = hiss.run(n) * rise(t, 0.006) * decay(t, 0.02);
      const double clack = metal.run(n) * 1.2 * decay(t, 0.01);
      const double ring = 0.4 * std::sin(kTwoPi * rings[s] * t) * rise(t, 0.001) * decay(t, 0.03);
      snip[i] = static_cast<float>(scrape + clack + ring);
    }
    mixInto(out, snip, at(starts[s]), s == 0 ? 0.8 : 1.0);
  }
  softLimit(out, 2.0);
  return out;
}

// A crack of lightning, then a low rolling rumble.
Buffer thunder() {
  Noise noise(0x7B0DE2u);
  Buffer b = silence(1.45);
  Biquad crackFilter, rumbleFilter, rumbleFilter2;
  crackFilter.set(Biquad::Kind::HighPass, 1200.0, 0.7);
  rumbleFilter.set(Biquad::Kind::LowPass, 180.0, 0.9);
  rumbleFilter2.set(Biquad::Kind::LowPass, 220.0, 0.7);
  OnePole roll;
  roll.set(6.0);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = i / kRate;
    const double n = noise.white();
    // The crack is a few bursts a few milliseconds apart.
    const double crackEnv = decay(t, 0.035) + 0.6 * (t > 0.045 ? decay(t - 0.045, 0.03) : 0.0) +
                            0.4 * (t > 0.1 ? decay(t - 0.1, 0.04) : 0.0);
    const double crack = crackFilter.run(n) * crackEnv * rise(t, 0.001);
    // The rumble swells and rolls: its loudness follows slow noise.
    const double wobble = 0.6 + 0.8 * std::fabs(roll.run(noise.white() * 14.0));
    const double rumbleEnv = rise(t, 0.12) * decay(t, 0.45) * wobble;
    const double rumble = rumbleFilter2.run(rumbleFilter.run(n)) * rumbleEnv * 7.0;
    b[i] = static_cast<float>(0.45 * crack + rumble);
  }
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
  return b;
}

// A star: a quick upward run of tiny pings over a faint glittering hiss.
Buffer etoile() {
  Noise noise(0xE701Eu);
  Buffer out = silence(1.0);
  const int run[] = {84, 86, 88, 91, 93, 96, 98, 100, 103};
  for (int n = 0; n < 9; ++n) {
    const double hz = noteHz(run[n]) * (1.0 + 0.004 * noise.white());
    Buffer ping = silence(0.35);
    for (std::size_t i = 0; i < ping.size(); ++i) {
      const double t = i / kRate;
      ping[i] = static_cast<float>(rise(t, 0.002) * decay(t, 0.12) *
                                   (std::sin(kTwoPi * hz * t) + 0.2 * std::sin(kTwoPi * hz * 3.0 * t)));
    }
    mixInto(out, ping, at(0.045 * n), 0.55 + 0.05 * n);
  }
  Biquad glitter;
  glitter.set(Biquad::Kind::HighPass, 7000.0, 0.7);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = i / kRate;
    const double sparkle = noise.unit() < 0.02 ? noise.white() : 0.0;
    out[i] += static_cast<float>(0.1 * glitter.run(sparkle * 4.0) * rise(t, 0.1) * decay(t, 0.3));
  }
  out.resize(at(1.0));
  // The star is played quietly: round off its peaks so it still carries.
  softLimit(out, 2.5);
  return out;
}

}  // namespace

std::vector<EffectSound> makeEffects() {
  // Loudness targets take the game's playback volume into account: the Board
  // plays its sounds at 60 (about -15 dB) or 50 (-19 dB), the menu click at
  // 95 (-10 dB), the slide whoosh at full level and the win star at 40
  // (-23 dB).
  struct Plan {
    const char* name;
    Buffer (*make)();
    double rmsDb;
  };
  std::vector<EffectSound> out;
  for (int level = 0; level < 5; ++level) {
    Buffer b = combo(level);
    finish(b, -13.0 + 0.5 * level, -2.5);
    out.push_back({"combo" + std::to_string(level) + ".ogg", b});
  }
  const Plan plans[] = {
      {"blacks.ogg", blacks, -12.0},       {"rotate.ogg", rotate, -18.0},
      {"scissors.ogg", scissors, -11.0},   {"thunder.ogg", thunder, -8.0},
      {"scrollmenu.ogg", scrollMenu, -27.0}, {"rollover.ogg", rollover, -21.0},
      {"openglass.ogg", openGlass, -11.0}, {"etoile.ogg", etoile, -8.0},
  };
  for (const Plan& p : plans) {
    Buffer b = p.make();
    finish(b, p.rmsDb, -2.5);
    out.push_back({p.name, b});
  }
  return out;
}

}  // namespace audiogen
