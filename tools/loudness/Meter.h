#pragma once
// A loudness meter after EBU R128 (libebur128): integrated loudness,
// loudness range, the loudest momentary (400 ms) and short-term (3 s)
// readings, sample peak and true peak of interleaved audio fed a block at a
// time. The capture script, the generator's report and the data tests all
// read the game's sound through it.
#include <cstddef>
#include <cstdint>

#include <ebur128.h>

namespace loudness {

struct Reading {
  double seconds = 0;
  double integratedLufs = -200;  // gated; -200 when nothing passed the gate
  double rangeLu = 0;
  double maxMomentaryLufs = -200;
  double maxShortTermLufs = -200;
  double samplePeakDb = -200;  // dBFS of the highest sample, any channel
  double truePeakDb = -200;    // dBTP: the peak between the samples too
};

class Meter {
public:
  Meter(int channels, long rate);
  ~Meter();
  Meter(const Meter&) = delete;
  Meter& operator=(const Meter&) = delete;

  // Interleaved frames, full scale 1.0 or 32768.
  void add(const float* frames, std::size_t count);
  void add(const std::int16_t* frames, std::size_t count);
  Reading read() const;

private:
  template <typename T>
  void feed(const T* frames, std::size_t count);
  void noteWindows();

  ebur128_state* state = nullptr;
  int channels;
  long rate;
  std::size_t frames = 0;
  std::size_t sinceWindow = 0;
  double maxMomentary = -200, maxShortTerm = -200;
};

// Formats a reading on one line: "I -23.1 LUFS  LRA 4.2 LU  M max ...".
void print(const char* label, const Reading& r);

}  // namespace loudness
