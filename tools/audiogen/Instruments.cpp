/*
 * Synthesises the instruments for the XM modules. Drums and the bell are one-shot samples rendered
 * from decaying oscillators and filtered noise. The pitched instruments are Tone specs that
 * toneSample renders as an attack followed by a forward loop. Every buffer goes through toPcm,
 * which scales its peak to a fixed fraction of full scale, so relative loudness comes only from
 * the XM volume envelopes, fadeouts and play volumes. makeInstruments returns them all as one list
 * in a fixed order.
 */
#include "tools/audiogen/Instruments.h"

#include <algorithm>
#include <functional>

#include "tools/audiogen/Synth.h"

namespace audiogen {
namespace {

constexpr double kDrumRate = 44100.0;

std::vector<std::int16_t> toPcm(const Buffer& b, double peak) {
  const double p = peakOf(b);
  // Normalises so the loudest sample lands at peak × 32767; an all-silent buffer gets gain 0
  // instead of a division by zero.
  const double gain = p > 0 ? peak * 32767.0 / p : 0.0;
  std::vector<std::int16_t> out(b.size());
  for (std::size_t i = 0; i < b.size(); ++i)
    out[i] = static_cast<std::int16_t>(std::lround(std::clamp(b[i] * gain, -32767.0, 32767.0)));
  return out;
}

// An instrument of one unlooped sample; `pan` places it in the stereo field
// (0 left, 128 centre, 255 right).
xm::Instrument oneShot(const char* name, const Buffer& b, double rate, int baseNote, std::uint8_t pan = 128) {
  xm::Sample s;
  s.name = name;
  s.data = toPcm(b, 0.95);
  s.panning = pan;
  s.tune(rate, baseNote);
  xm::Instrument ins;
  ins.name = name;
  ins.samples.push_back(s);
  return ins;
}

// A pitched tone built from harmonics. Each harmonic k starts at attack[k]
// and glides to steady[k] within `attackCycles` cycles; after that the wave
// is exactly periodic and the last `loopCycles` cycles form the loop. A
// second, slightly sharper copy (`detuneCycles` extra cycles per loop) gives
// a gentle chorus that still loops seamlessly.
struct Tone {
  int baseMidi = 60;
  // The rendering rate is f0 times this, so every cycle is a whole number of samples and the loop
  // joins exactly.
  int samplesPerCycle = 128;
  // Must have at least as many entries as steady, because toneSample indexes it with steady's
  // indices.
  std::vector<double> attack;
  std::vector<double> steady;
  // Time constant of the attack-to-steady glide; toneSample divides by it, so it must not be zero.
  double glideSeconds = 0.1;
  int attackCycles = 32;
  // Must be nonzero whenever detuneCycles is set, since the detune ratio divides by it.
  int loopCycles = 1;
  int detuneCycles = 0;
  // Level of the detuned copy relative to the main one, for example 0.7 in sawLead and 0.9 in pad.
  double detuneGain = 0.0;
  double breath = 0.0;  // noise in the attack only
};

xm::Sample toneSample(const char* name, const Tone& tone, std::uint32_t seed) {
  const double f0 = noteHz(tone.baseMidi);
  const double rate = f0 * tone.samplesPerCycle;
  // For keys: 140 × 128 = 17920 attack samples, then a 128 × 128 = 16384-sample loop.
  const int attackLen = tone.attackCycles * tone.samplesPerCycle;
  const int loopLen = tone.loopCycles * tone.samplesPerCycle;
  const double glideEnd = static_cast<double>(attackLen) / rate;
  Buffer b(static_cast<std::size_t>(attackLen + loopLen));
  Noise noise(seed);
  Biquad breathFilter;
  // The filter runs at the tone's own rate, the rate the sample is rendered and tuned at, not at
  // 44.1 kHz.
  breathFilter.set(Biquad::Kind::BandPass, f0 * 3.0, 1.5, rate);
  // Subtracting endDecay and rescaling makes glide fall from exactly 1 at the first sample to 0
  // where the loop begins, so the loop holds only the steady amplitudes.
  const double endDecay = std::exp(-glideEnd / tone.glideSeconds);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    double glide = 0.0;
    if (static_cast<int>(i) < attackLen) glide = (std::exp(-t / tone.glideSeconds) - endDecay) / (1.0 - endDecay);
    double v = 0.0;
    for (std::size_t k = 0; k < tone.steady.size(); ++k) {
      const double a = tone.steady[k] + (tone.attack[k] - tone.steady[k]) * glide;
      if (a == 0.0) continue;
      const double h = static_cast<double>(k + 1);
      // Phase is counted in cycles by sample index, so harmonic h completes h whole periods per
      // cycle and the looped part is exactly periodic.
      const double cyclePos = static_cast<double>(i) / tone.samplesPerCycle;
      v += a * std::sin(kTwoPi * h * cyclePos);
      if (tone.detuneCycles) {
        // Over the loop the copy completes loopCycles + detuneCycles whole cycles per harmonic, so
        // it wraps seamlessly; for keys the ratio is 1 + 1/128, one extra cycle per loop.
        const double ratio = 1.0 + static_cast<double>(tone.detuneCycles) / tone.loopCycles;
        v += tone.detuneGain * a * std::sin(kTwoPi * h * cyclePos * ratio);
      }
    }
    // Breath scales with glide, so the noise dies out by the loop start and never enters the
    // repeating part.
    if (tone.breath > 0 && static_cast<int>(i) < attackLen) v += tone.breath * glide * breathFilter.run(noise.white());
    b[i] = static_cast<float>(v);
  }
  xm::Sample s;
  s.name = name;
  s.data = toPcm(b, 0.9);
  s.loop = xm::LoopType::Forward;
  // The loop covers the rest of the buffer, which ends on a whole cycle.
  s.loopStart = static_cast<std::uint32_t>(attackLen);
  s.loopLength = static_cast<std::uint32_t>(loopLen);
  // The MIDI number is split into octave and semitone, e.g. 72 gives octave 5, semitone 0, and 36
  // gives octave 2.
  s.tune(rate, xm::note(tone.baseMidi / 12 - 1, tone.baseMidi % 12));
  return s;
}

std::vector<double> spectrum(int count, const std::function<double(int)>& amplitude) {
  std::vector<double> out;
  // Entry k − 1 holds amplitude(k), so the lambdas see 1-based harmonic numbers.
  for (int k = 1; k <= count; ++k) out.push_back(amplitude(k));
  return out;
}

// Laptop and phone speakers carry little below 400 Hz: a melody is heard
// there by its harmonics between 2 and 5 kHz. Lifts the harmonics of a tone
// on `baseMidi` by up to `db` in that band, a broad bump centred on 3.2 kHz.
void addPresence(std::vector<double>& harmonics, int baseMidi, double db) {
  for (std::size_t k = 0; k < harmonics.size(); ++k) {
    // A Gaussian over log-frequency with a 0.6-octave spread: a harmonic at 3.2 kHz gets the full
    // db, one 0.6 octave away gets about 61 % of it in dB.
    const double octavesAway = std::log2(noteHz(baseMidi) * double(k + 1) / 3200.0);
    harmonics[k] *= dbToGain(db * std::exp(-octavesAway * octavesAway / (2 * 0.6 * 0.6)));
  }
}

xm::Envelope envelope(std::vector<xm::EnvelopePoint> points, int sustain) {
  xm::Envelope e;
  e.points = std::move(points);
  e.sustain = sustain;
  return e;
}

xm::Instrument kick() {
  Buffer b = silence(0.4, static_cast<int>(kDrumRate));
  Noise noise(0x4B1C4u);
  double phase = 0;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = i / kDrumRate;
    // The pitch glides down towards 46 Hz; phase is accumulated rather than computed from hz × t,
    // so the wave stays continuous while the frequency changes.
    phase += kTwoPi * (46.0 + 120.0 * decay(t, 0.025)) / kDrumRate;
    const double body = std::sin(phase) * decay(t, 0.14);
    const double click = noise.white() * decay(t, 0.002) * 0.3;
    // The last 50 ms ramp linearly to zero so the sample ends at 0.4 s without a step: at t =
    // 0.375 the factor is 0.5.
    b[i] = static_cast<float>(rise(t, 0.0005) * (body + click) * (t > 0.35 ? 1.0 - (t - 0.35) / 0.05 : 1.0));
  }
  return oneShot("kick", b, kDrumRate, xm::note(4, 0));
}

xm::Instrument snare() {
  Buffer b = silence(0.28, static_cast<int>(kDrumRate));
  Noise noise(0x5A4E1u);
  Biquad band, high;
  band.set(Biquad::Kind::BandPass, 2600.0, 0.8, kDrumRate);
  high.set(Biquad::Kind::HighPass, 6000.0, 0.7, kDrumRate);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = i / kDrumRate;
    const double tone = std::sin(kTwoPi * 185.0 * t) * decay(t, 0.04) + 0.5 * std::sin(kTwoPi * 330.0 * t) * decay(t, 0.025);
    const double n = noise.white();
    const double rattle = (2.2 * band.run(n) + 0.9 * high.run(n)) * decay(t, 0.07);
    // Same end ramp as the kick, here over the last 40 ms from 0.24 s to 0.28 s.
    b[i] = static_cast<float>(rise(t, 0.0008) * (0.8 * tone + rattle) * (t > 0.24 ? 1.0 - (t - 0.24) / 0.04 : 1.0));
  }
  return oneShot("snare", b, kDrumRate, xm::note(4, 0), 140);
}

xm::Instrument hat(const char* name, double seconds, double tau, std::uint32_t seed, std::uint8_t pan) {
  Buffer b = silence(seconds, static_cast<int>(kDrumRate));
  Noise noise(seed);
  Biquad high, ring;
  high.set(Biquad::Kind::HighPass, 4500.0, 0.8, kDrumRate);
  ring.set(Biquad::Kind::BandPass, 7800.0, 3.0, kDrumRate);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = i / kDrumRate;
    const double n = noise.white();
    // The final 10 ms fade linearly to zero at `seconds`; for the closed hat that is from 0.06 s
    // to 0.07 s.
    const double tail = t > seconds - 0.01 ? (seconds - t) / 0.01 : 1.0;
    b[i] = static_cast<float>(rise(t, 0.0005) * (high.run(n) + 1.5 * ring.run(n)) * decay(t, tau) * tail);
  }
  return oneShot(name, b, kDrumRate, xm::note(4, 0), pan);
}

// Hand claps: three quick bursts of band-passed noise and a short room.
xm::Instrument clap() {
  Buffer b = silence(0.3, static_cast<int>(kDrumRate));
  Noise noise(0xC1A9u);
  Biquad band, air;
  band.set(Biquad::Kind::BandPass, 1500.0, 1.1, kDrumRate);
  air.set(Biquad::Kind::HighPass, 4000.0, 0.7, kDrumRate);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = i / kDrumRate;
    double env = 0;
    // Three bursts 11 ms apart with 4 ms tails overlap and add; the softer, longer term from 30 ms
    // on is the room.
    for (double burst : {0.0, 0.011, 0.022}) env += t >= burst ? decay(t - burst, 0.004) : 0.0;
    env += t >= 0.03 ? 0.5 * decay(t - 0.03, 0.06) : 0.0;
    const double n = noise.white();
    // Fades over the last 40 ms: at t = 0.28 the factor is 0.5.
    const double tail = t > 0.26 ? (0.3 - t) / 0.04 : 1.0;
    b[i] = static_cast<float>(rise(t, 0.0005) * (2.0 * band.run(n) + 0.6 * air.run(n)) * env * tail);
  }
  return oneShot("clap", b, kDrumRate, xm::note(4, 0), 150);
}

// A shaker: soft, bright grains that swell and fall.
xm::Instrument shaker() {
  Buffer b = silence(0.09, static_cast<int>(kDrumRate));
  Noise noise(0x5A4Bu);
  Biquad band;
  band.set(Biquad::Kind::BandPass, 6000.0, 1.5, kDrumRate);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = i / kDrumRate;
    // Swells in over about 12 ms and fades linearly over the last 20 ms: at t = 0.08 the fade
    // factor is 0.5.
    const double env = rise(t, 0.012) * decay(t, 0.025) * (t > 0.07 ? (0.09 - t) / 0.02 : 1.0);
    b[i] = static_cast<float>(band.run(noise.white()) * env);
  }
  return oneShot("shaker", b, kDrumRate, xm::note(4, 0), 70);
}

xm::Instrument bass() {
  Tone t;
  t.baseMidi = 36;
  t.samplesPerCycle = 256;
  // The attack rolls off as e^(−k/18) and the steady tone as e^(−k/6), so the note starts bright
  // and dulls within the 0.08 s glide; the fundamental is boosted in both.
  t.attack = spectrum(48, [](int k) { return (k == 1 ? 1.4 : 1.0) / k * std::exp(-k / 18.0); });
  t.steady = spectrum(48, [](int k) { return (k == 1 ? 1.6 : 1.0) / k * std::exp(-k / 6.0); });
  t.glideSeconds = 0.08;
  t.attackCycles = 40;
  xm::Instrument ins;
  ins.name = "bass";
  ins.samples.push_back(toneSample("bass", t, 0xBA55u));
  // Sustain is point index 3, the last point, so a held note rests at 34 until released and
  // fadeout takes over.
  ins.volumeEnvelope = envelope({{0, 64}, {6, 52}, {24, 40}, {60, 34}}, 3);
  ins.fadeout = 3000;
  return ins;
}

xm::Instrument keys() {
  Tone t;
  t.baseMidi = 60;
  t.samplesPerCycle = 128;
  t.attack = {1.0, 0.7, 0.45, 0.35, 0.3, 0.2, 0.15, 0.1, 0.08, 0.06, 0.05, 0.04};
  t.steady = {1.0, 0.5, 0.3, 0.22, 0.16, 0.12, 0.09, 0.07, 0.05, 0.04, 0.03, 0.02};
  t.glideSeconds = 0.12;
  // A long 140-cycle attack lets the 0.12 s glide play out before the loop; the detuned copy beats
  // once per 128-cycle loop.
  t.attackCycles = 140;
  t.loopCycles = 128;
  t.detuneCycles = 1;
  t.detuneGain = 0.35;
  // Both spectra are lifted so the presence holds through the glide and the loop alike.
  addPresence(t.attack, t.baseMidi, 6.0);
  addPresence(t.steady, t.baseMidi, 6.0);
  xm::Instrument ins;
  ins.name = "keys";
  ins.samples.push_back(toneSample("keys", t, 0x4E75u));
  ins.volumeEnvelope = envelope({{0, 64}, {4, 54}, {30, 36}, {90, 24}, {200, 18}}, 4);
  ins.fadeout = 1400;
  return ins;
}

xm::Instrument pluck() {
  Tone t;
  t.baseMidi = 72;
  t.samplesPerCycle = 64;
  // Odd harmonics at full 1/k and even ones reduced give a hollow, square-like attack; the steady
  // spectrum also rolls off as e^(−k/5).
  t.attack = spectrum(16, [](int k) { return (k % 2 ? 1.0 : 0.35) / k; });
  t.steady = spectrum(16, [](int k) { return (k % 2 ? 1.0 : 0.3) / k * std::exp(-k / 5.0); });
  t.glideSeconds = 0.05;
  t.attackCycles = 120;
  addPresence(t.attack, t.baseMidi, 10.0);
  addPresence(t.steady, t.baseMidi, 10.0);
  xm::Instrument ins;
  ins.name = "pluck";
  ins.samples.push_back(toneSample("pluck", t, 0x9103u));
  // Falls to 0 by tick 50, and the −1 sustain index marks no sustain point, so the pluck dies away
  // even while held.
  ins.volumeEnvelope = envelope({{0, 64}, {3, 44}, {10, 20}, {28, 6}, {50, 0}}, -1);
  ins.fadeout = 4000;
  return ins;
}

xm::Instrument lead() {
  Tone t;
  t.baseMidi = 72;
  t.samplesPerCycle = 64;
  // A 30% pulse with its upper harmonics lifted, so the melody carries on
  // small speakers; a little brighter still at the start of each note.
  t.attack = spectrum(24, [](int k) { return std::fabs(std::sin(kPi * k * 0.3)) / std::pow(k, 0.5); });
  t.steady = spectrum(24, [](int k) { return std::fabs(std::sin(kPi * k * 0.3)) / std::pow(k, 0.65); });
  t.glideSeconds = 0.06;
  t.attackCycles = 60;
  t.loopCycles = 128;
  t.detuneCycles = 1;
  t.detuneGain = 0.5;
  addPresence(t.attack, t.baseMidi, 10.0);
  addPresence(t.steady, t.baseMidi, 10.0);
  xm::Instrument ins;
  ins.name = "lead";
  ins.samples.push_back(toneSample("lead", t, 0x1EADu));
  ins.volumeEnvelope = envelope({{0, 56}, {2, 64}, {12, 54}, {40, 48}}, 3);
  ins.fadeout = 2200;
  ins.vibratoType = 0;
  ins.vibratoSweep = 60;
  ins.vibratoDepth = 3;
  ins.vibratoRate = 12;
  return ins;
}

xm::Instrument flute() {
  Tone t;
  t.baseMidi = 72;
  t.samplesPerCycle = 64;
  t.attack = {1.0, 0.3, 0.2, 0.08, 0.05, 0.02};
  t.steady = {1.0, 0.45, 0.35, 0.2, 0.15, 0.1};
  t.glideSeconds = 0.08;
  t.attackCycles = 100;
  // Band-passed noise around the third harmonic, only during the attack.
  t.breath = 0.6;
  addPresence(t.attack, t.baseMidi, 9.0);
  addPresence(t.steady, t.baseMidi, 9.0);
  xm::Instrument ins;
  ins.name = "flute";
  ins.samples.push_back(toneSample("flute", t, 0xF1u));
  // Starts at 20 and rises to 56 by tick 4, a soft blown onset rather than a struck one.
  ins.volumeEnvelope = envelope({{0, 20}, {4, 56}, {10, 50}, {60, 44}}, 3);
  ins.fadeout = 1500;
  ins.vibratoType = 0;
  ins.vibratoSweep = 80;
  ins.vibratoDepth = 4;
  ins.vibratoRate = 10;
  return ins;
}

xm::Instrument bell() {
  const double rate = 44100.0;
  Buffer b = silence(1.2, static_cast<int>(rate));
  const double f = noteHz(84);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = i / rate;
    const double index = 2.2 * decay(t, 0.25);
    // A modulator at 3.5 × f puts sidebands off the harmonic series; the index falls from 2.2 with
    // a 0.25 s time constant, so the strike clangs and the tail is nearly a pure tone.
    const double v = std::sin(kTwoPi * f * t + index * std::sin(kTwoPi * f * 3.5 * t)) * decay(t, 0.35) +
                     0.3 * std::sin(kTwoPi * f * 2.0 * t) * decay(t, 0.2);
    b[i] = static_cast<float>(rise(t, 0.001) * v * (t > 1.1 ? (1.2 - t) / 0.1 : 1.0));
  }
  // Rendered at note 84, which maps to octave 6, semitone 0 by the same split toneSample uses.
  return oneShot("bell", b, rate, xm::note(6, 0));
}

// A bright, slightly detuned saw lead that cuts through on small speakers.
xm::Instrument sawLead() {
  Tone t;
  t.baseMidi = 72;
  t.samplesPerCycle = 64;
  t.attack = spectrum(24, [](int k) { return 1.2 / k; });
  t.steady = spectrum(24, [](int k) { return 1.0 / k * std::exp(-k / 16.0); });
  t.glideSeconds = 0.04;
  t.attackCycles = 60;
  t.loopCycles = 128;
  t.detuneCycles = 1;
  t.detuneGain = 0.7;
  addPresence(t.attack, t.baseMidi, 12.0);
  addPresence(t.steady, t.baseMidi, 12.0);
  xm::Instrument ins;
  ins.name = "saw lead";
  ins.samples.push_back(toneSample("saw lead", t, 0x5A3u));
  ins.volumeEnvelope = envelope({{0, 64}, {8, 50}, {40, 44}}, 2);
  ins.fadeout = 2600;
  ins.vibratoType = 0;
  ins.vibratoSweep = 40;
  ins.vibratoDepth = 4;
  ins.vibratoRate = 14;
  return ins;
}

xm::Instrument pad() {
  Tone t;
  t.baseMidi = 60;
  t.samplesPerCycle = 128;
  t.steady = spectrum(20, [](int k) { return 1.0 / k * std::exp(-k / 10.0); });
  // With attack equal to steady there is no glide to render, so one attack cycle suffices; the
  // slow onset comes from the envelope rising from 0 over 16 ticks.
  t.attack = t.steady;
  t.attackCycles = 1;
  t.loopCycles = 128;
  t.detuneCycles = 1;
  // Two copies of nearly equal level, one cycle apart per loop, beat deeply for a wide chorus.
  t.detuneGain = 0.9;
  xm::Instrument ins;
  ins.name = "pad";
  ins.samples.push_back(toneSample("pad", t, 0x9ADu));
  ins.volumeEnvelope = envelope({{0, 0}, {16, 44}, {40, 48}}, 2);
  ins.fadeout = 700;
  return ins;
}

}  // namespace

std::vector<xm::Instrument> makeInstruments() {
  // The two hats share one generator: closed is 0.07 s with a 16 ms decay panned to 180, open is
  // 0.3 s with a 90 ms decay panned to 90.
  return {kick(),  snare(), hat("closed hat", 0.07, 0.016, 0x4A71u, 180), hat("open hat", 0.3, 0.09, 0x4A72u, 90),
          bass(),  keys(),  pluck(), lead(), flute(), bell(), pad(), sawLead(), clap(), shaker()};
}

}  // namespace audiogen
