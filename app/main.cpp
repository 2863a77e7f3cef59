// The game's entry point: the whole life of the program as one sequence.
#include "app/StartupDialog.h"
#include "engine/KSystem.h"

int main(int, char**) {
  InitBaseFolder();
  if (!runStartupDialog()) return 0;
  return 0;
}
