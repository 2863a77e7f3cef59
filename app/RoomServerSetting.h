// The rendezvous server that room codes go through: the game names none
// of its own, so the player gives their community's (in the online dialog,
// or with --server). Kept in online.txt beside the other settings, one
// "NAME VALUE" line each:
//   server rooms.example.org:8883
//   server-ca /path/to/ca.pem
#pragma once

#include <string>

struct RoomServer {
  std::string address;  // HOST or HOST:PORT; empty: none given
  std::string caFile;   // the server's certificate authority; empty: the system's
  bool operator==(const RoomServer& o) const { return address == o.address && caFile == o.caFile; }
};

// Unknown lines and values with control characters are left out.
RoomServer roomServerFromText(const std::string& text);
std::string roomServerToText(const RoomServer& server);

RoomServer loadRoomServer();
// Saves only a change.
void saveRoomServer(const RoomServer& server);
// What the command line gave (either part may be empty), kept over the
// saved setting.
void rememberRoomServer(const RoomServer& given);
