// vessa-sim: the game's matches without window, sound or clock.
#include <cstdio>

#include "sim/SimRoom.h"
#include "sim/SimRun.h"

int main(int argc, char** argv) {
  if (isRoomCommand(argc, argv)) return runRoomCommand(argc, argv, stdout, stderr);
  return runSim(argc, argv, stdout, stderr);
}
