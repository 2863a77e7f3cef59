// vessa-sim: the game's matches without window, sound or clock.
#include <cstdio>
#include <cstdlib>

#include "sim/SimRun.h"
#include "engine/KSystem.h"

namespace {

// The game's error boxes become lines on stderr: no window to show them in.
class StderrSink : public KErrorSink {
 public:
  void Report(const char* caption, const char* text) override {
    std::fprintf(stderr, "vessa-sim: the game reported \"%s\" \"%s\"\n", caption ? caption : "", text ? text : "");
  }
};

}  // namespace

int main(int argc, char** argv) {
  // No sound device: a sample that never plays keeps every run identical.
  setenv("SDL_AUDIODRIVER", "vessa-sim-none", 1);
  SetBaseFolderForTesting("/nonexistent/vessa-sim");
  StderrSink sink;
  SetErrorSink(&sink);
  const int code = runSim(argc, argv, stdout, stderr);
  SetErrorSink(nullptr);
  return code;
}
