// The command line of vessa-sim, read into one value. Reading never fails
// silently: a refused command line comes back with a one-line message that
// names the argument at fault.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/RuleSet.h"

enum class SimMode { match, ladder, scenario, replay, online, synctest, rulesVersion };

struct SimCommand {
  SimMode mode = SimMode::match;
  RuleSet ruleSet = RuleSet::pairs;
  int32_t difficulty = 0;
  int32_t groupSize = 0;  // 0: the rule set's default group size
  int32_t left = 1;       // opponent numbers of the two computer players
  int32_t right = 1;
  uint32_t seed = 1;
  int32_t matches = 1;
  int64_t maxFrames = 2000000;  // per match, a guard against a match that never ends
  std::string trace;
  std::vector<int32_t> opponents{1, 4, 7, 10};
  std::string inputFile;  // scenario or replay file
  std::string record;        // match: the replay file to write
  int32_t from = 0;  // replay: the first frame traced; 0 and 1 trace them all
  // replay: the side taken over from frame `from` on (-1: none), and the
  // computer's opponent number on the other side (0: the one that played it).
  int take = -1;
  int32_t level = 0;
  int32_t frames = -1;  // scenario: overrides the file's frame count; synctest: frames to play
  int32_t rollback = 8;  // synctest: frames rolled back after every frame
  // online: host on a port, or join "HOST:PORT"; the seed of this side's
  // random inputs; a real frame every 14 ms or as fast as the peer allows.
  int32_t hostPort = 0;
  std::string join;
  uint32_t inputSeed = 1;
  int32_t inputDelay = 2;
  bool paced = false;
  // -h/--help or --version anywhere: answer it and run nothing.
  bool help = false;
  bool version = false;
  // online: a pause between connecting and loading the match, as a busy
  // machine opening its window makes (the peer must wait for it).
  int32_t startDelayMs = 0;
  // online through a rendezvous server (HOST[:PORT], its certificate
  // authority): host a room, which closes once the player and `watchers`
  // watchers came, or join one by its code, to play or to watch.
  std::string server;
  std::string serverCa;
  bool hostRoom = false;
  int32_t watchers = 0;
  std::string joinRoom;
  bool watch = false;
};

// argv[0] is the program. Returns false with `error` set on a refused line.
bool parseSimCommand(int argc, const char* const* argv, SimCommand& command, std::string& error);

// The modes' synopses, as a refused command line shows them.
const char* simSynopsis();
// The synopses and every option, as --help prints them.
const char* simUsage();
