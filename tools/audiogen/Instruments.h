#pragma once
// The module's instruments, every sample synthesised here: drums from
// shaped noise and swept sines, pitched instruments from harmonic spectra
// whose attack settles into a seamless loop.
#include <vector>

#include "tools/audiogen/XmWriter.h"

namespace audiogen {

// 1-based instrument numbers as the patterns use them.
enum InstrumentId : std::uint8_t {
  kKick = 1,
  kSnare,
  kClosedHat,
  kOpenHat,
  kBass,
  kKeys,
  kPluck,
  kLead,
  kFlute,
  kBell,
  kPad,
  kSawLead,
  kClap,
  kShaker,
};

std::vector<xm::Instrument> makeInstruments();

}  // namespace audiogen
