#pragma once
// The game's music: one module holding four tunes one after another in its
// order list. The game starts a tune by its first order; each tune loops
// within its own orders.
#include <string>
#include <vector>

#include "tools/audiogen/XmWriter.h"

namespace audiogen {

// The orders the game starts its tunes at.
constexpr int kMatchTuneOrders[2] = {1, 28};
constexpr int kMenuTuneOrder = 70;
constexpr int kRematchTuneOrder = 74;

struct TuneInfo {
  std::string name;
  int firstOrder = 0;
  int lastOrder = 0;
  int loopOrder = 0;       // where the tune jumps back to after its last order
  double seconds = 0.0;    // from the first order to the jump back
  int globalVolume = 0;    // 0..64, set at the start of each of its patterns
};

// Builds the module; `tunes` receives where each tune lives. Returns false
// when a score does not fit its bars (a composing mistake).
bool makeMusic(xm::Module& module, std::vector<TuneInfo>& tunes, std::string& error);

// Changes the global volume the patterns of `tune` set.
void setGlobalVolume(xm::Module& module, TuneInfo& tune, int volume);

}  // namespace audiogen
