// vessa-sim: the game's matches without window, sound or clock.
#include <cstdio>
#include <cstdlib>

#include "app/sim/SimRun.h"
#include "engine/KSystem.h"

int main(int argc, char** argv) {
  // No sound device: a sample that never plays keeps every run identical.
  setenv("SDL_AUDIODRIVER", "vessa-sim-none", 1);
  SetBaseFolderForTesting("/nonexistent/vessa-sim");
  return runSim(argc, argv, stdout, stderr);
}
