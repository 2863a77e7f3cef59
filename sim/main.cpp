// vessa-sim: the game's matches without window, sound or clock.
#include <cstdio>

#include "sim/SimRun.h"

int main(int argc, char** argv) { return runSim(argc, argv, stdout, stderr); }
