// The host's room while it is open: every guest the server admits (one
// player, a few watchers) gets an ICE link of its own, gathered and checked
// without holding anything up, and the watchers get the match through the
// feed over theirs. A guest whose path fails gives its seat back; a watcher
// that leaves or falls silent is dropped by the feed; the match never
// notices either. Serve it once a frame, before and during the match.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/KIceLink.h"
#include "online/WatchFeed.h"
#include "rendezvous/RoomHost.h"

// Gathering a side's addresses, and then checking every pair, each get
// this long.
constexpr int64_t kIcePatienceMs = 10000;
// The room's messages and an ICE link's candidates are small.
constexpr size_t kMaxDatagramBytes = 1200;

struct HostedGuest {
  uint64_t id = 0;
  Seat seat = Seat::player;
  PeerDescription description;
  std::unique_ptr<KIceLink> ice;
  int64_t sinceMs = 0;
  bool welcomed = false;
  bool connected = false;
  bool done = false;  // its link handed on (to the match or the feed), or no path
};

class HostedRoom {
 public:
  // `link` connected with its last message on roomOfferTopic(code);
  // `setUp`: the match the watchers are fed.
  HostedRoom(KBrokerLink& link, const std::string& code, uint64_t hostId, const KIceServers& servers,
             const MatchSetUp& setUp);
  ~HostedRoom();

  // Players are linked here too, unless the caller takes them itself
  // (nextPlayer) to show each step of their connection.
  bool linksPlayers = true;
  // The host's candidates for a player (a forwarded port added); unset
  // sends them as gathered.
  std::function<PeerDescription(const PeerDescription&)> playerCandidates;
  // Told of each guest once welcomed and once its path is known (or not).
  std::function<void(const HostedGuest&)> welcomed;
  std::function<void(const HostedGuest&)> settled;
  // Told when no ICE link could be made for a guest.
  std::function<void(const std::string&)> failed;

  // One step of everything the room runs beside the match.
  void serve(int64_t nowMs);
  // A player the server admitted, once each (when !linksPlayers).
  bool nextPlayer(RoomArrival& arrival);

  RoomHost& room() { return room_; }
  WatchFeed& feed() { return feed_; }
  // The player whose path works, or null.
  KIceLink* player();
  int watchersIn() const;

  // The match is over: no one else comes, the watchers get what they lack.
  void endMatch();
  // The host goes: every watcher still there is told, and the room closes.
  void close();

 private:
  void serveGuest(HostedGuest& g, int64_t nowMs);

  KBrokerLink& link_;
  KIceServers servers_;
  RoomHost room_;
  WatchFeed feed_;
  std::vector<HostedGuest> guests_;
  std::deque<RoomArrival> players_;
};
