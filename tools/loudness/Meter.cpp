/*
 * Wraps a libebur128 state that measures interleaved 16-bit or float audio. Input goes through
 * feed, which splits it so no block crosses a 100 ms boundary; after each boundary, noteWindows
 * samples the momentary and short-term loudness and keeps their maxima, since the library reports
 * only the current window. read then combines those maxima with the gated integrated loudness,
 * loudness range and per-channel peaks into a Reading, with -200 standing for silent or unmeasured
 * values.
 */
#include "tools/loudness/Meter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <ebur128.h>

namespace loudness {
namespace {

// Converts a linear peak to decibels: 1.0 gives 0 dB and 0.5 about -6.0, while zero or less gives
// the -200 floor that Reading also uses as its default.
double dbOrFloor(double v) { return v > 0 ? 20.0 * std::log10(v) : -200.0; }
double lufsOrFloor(double v) { return std::isfinite(v) ? v : -200.0; }

// The overloads pick the library call by sample type, so feed can be a single template.
int addFrames(ebur128_state* st, const float* f, std::size_t n) { return ebur128_add_frames_float(st, f, n); }
int addFrames(ebur128_state* st, const std::int16_t* f, std::size_t n) { return ebur128_add_frames_short(st, f, n); }

}  // namespace

Meter::Meter(int channels, long rate) : channels(channels), rate(rate) {
  // If init fails, state stays null, and add and read then do nothing.
  state = ebur128_init(static_cast<unsigned>(channels), static_cast<unsigned long>(rate),
                       EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_TRUE_PEAK | EBUR128_MODE_HISTOGRAM);
}

Meter::~Meter() {
  if (state) ebur128_destroy(&state);
}

void Meter::add(const float* f, std::size_t count) { feed(f, count); }
void Meter::add(const std::int16_t* f, std::size_t count) { feed(f, count); }

// Fed in steps of 100 ms, so the momentary and short-term windows are read
// at the rate a meter's display updates.
template <typename T>
void Meter::feed(const T* f, std::size_t count) {
  if (!state) return;
  const std::size_t step = static_cast<std::size_t>(rate / 10);
  while (count > 0) {
    // Takes at most what is left of the current window. With rate 44100 the step is 4410 frames:
    // at 4000 frames in with 1000 given, 410 are added and the windows noted, then the other 590
    // start the next window.
    const std::size_t n = std::min(count, step - sinceWindow);
    addFrames(state, f, n);
    f += n * static_cast<std::size_t>(channels);
    count -= n;
    frames += n;
    sinceWindow += n;
    if (sinceWindow == step) {
      sinceWindow = 0;
      noteWindows();
    }
  }
}

void Meter::noteWindows() {
  double m = -HUGE_VAL, s = -HUGE_VAL;
  // Momentary loudness counts only after 400 ms (frames * 10 >= rate * 4) and short-term only
  // after 3 s, so windows not yet full never set a maximum.
  if (frames * 10 >= static_cast<std::size_t>(rate) * 4 && ebur128_loudness_momentary(state, &m) == EBUR128_SUCCESS)
    maxMomentary = std::max(maxMomentary, lufsOrFloor(m));
  if (frames >= static_cast<std::size_t>(rate) * 3 && ebur128_loudness_shortterm(state, &s) == EBUR128_SUCCESS)
    maxShortTerm = std::max(maxShortTerm, lufsOrFloor(s));
}

Reading Meter::read() const {
  Reading r;
  if (!state) return r;
  r.seconds = double(frames) / double(rate);
  double v = 0;
  if (ebur128_loudness_global(state, &v) == EBUR128_SUCCESS) r.integratedLufs = lufsOrFloor(v);
  // A non-finite range becomes 0.
  if (ebur128_loudness_range(state, &v) == EBUR128_SUCCESS) r.rangeLu = std::isfinite(v) ? v : 0.0;
  r.maxMomentaryLufs = maxMomentary;
  r.maxShortTermLufs = maxShortTerm;
  double sample = 0, truePeak = 0;
  // Peaks are maxima over all channels, kept linear until the conversion below.
  for (int c = 0; c < channels; ++c) {
    if (ebur128_sample_peak(state, static_cast<unsigned>(c), &v) == EBUR128_SUCCESS) sample = std::max(sample, v);
    if (ebur128_true_peak(state, static_cast<unsigned>(c), &v) == EBUR128_SUCCESS) truePeak = std::max(truePeak, v);
  }
  r.samplePeakDb = dbOrFloor(sample);
  r.truePeakDb = dbOrFloor(truePeak);
  return r;
}

void print(const char* label, const Reading& r) {
  std::printf("%-24s %6.1f s  integrated %6.1f LUFS  range %4.1f LU  max momentary %6.1f LUFS  "
              "max short-term %6.1f LUFS  sample peak %6.1f dBFS  true peak %6.1f dBTP\n",
              label, r.seconds, r.integratedLufs, r.rangeLu, r.maxMomentaryLufs, r.maxShortTermLufs, r.samplePeakDb,
              r.truePeakDb);
}

}  // namespace loudness
