// The online dialog, before the game window opens or from the main menu:
// host a match on a UDP port or in a room on the rendezvous server, join
// one by its room code or the host's address, the connection's progress
// (the room's code, then the path found and its round trip), and for the
// joiner the host's set-up to accept before the match starts.
#pragma once

#include <cstdint>
#include <string>

#include "app/OnlineConnector.h"
#include "app/RoomServerSetting.h"

struct OnlineRequest {
  bool host = true;
  uint16_t port = kOnlinePort;
  std::string address;  // joining: a room code, or HOST or HOST:PORT
  int inputDelay = 2;    // frames between a key and its effect
  // Connect at once (the command line asked for it).
  bool connectNow = false;
};

// Shows the dialog until the match can start (true, `out` connected) or the
// player cancels (false). The host's set-up comes from the settings. A quit
// signal ends it as Cancel does (QuitSignalArrived tells the two apart).
bool runOnlineDialog(const OnlineRequest& request, OnlineConnection& out);

// The host's set-up from the settings: the menu's game type, the group
// size of its rule set, the difficulty, the scenery and a fresh seed.
MatchSetUp hostSetUp(uint32_t seed);
