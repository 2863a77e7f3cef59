// The host's side of a room on the rendezvous server: it keeps the room's
// offer retained (refreshed, so a room whose host is gone expires), admits
// one player and up to kMaxWatchers watchers, and refuses everyone else
// with a reason. The caller gathers its candidates for each admitted guest
// and sends them with welcome().
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>

#include "engine/KBrokerLink.h"
#include "rendezvous/RoomMessage.h"

// Seconds an offer stays on the server without being refreshed.
constexpr uint32_t kOfferLifetimeSeconds = 120;

struct RoomArrival {
  uint64_t guest = 0;
  Seat seat = Seat::player;
  PeerDescription description;
};

struct RoomHostStats {
  uint64_t malformed = 0;  // messages refused by the format
  uint64_t refused = 0;    // guests turned away (room full)
};

class RoomHost {
 public:
  // `link` connected with its last message on roomOfferTopic(code).
  RoomHost(KBrokerLink& link, const std::string& code, uint64_t hostId);
  ~RoomHost();
  RoomHost(const RoomHost&) = delete;
  RoomHost& operator=(const RoomHost&) = delete;

  void service(int64_t nowMs);
  // The offer is on the server: the code can be given out.
  bool open() const { return published_; }
  bool failed() const { return link_.State() == KBrokerState::failed; }
  // A guest admitted since the last call, once each.
  bool nextArrival(RoomArrival& arrival);
  void welcome(uint64_t guest, const PeerDescription& mine);
  // A guest has gone: its seat is free again.
  void release(uint64_t guest);
  // Takes the offer off the server and tells no one else may come.
  void close();
  const RoomHostStats& stats() const { return stats_; }

 private:
  void publishOffer(int64_t nowMs);
  void reply(uint64_t guest, Verdict verdict, const PeerDescription* mine);
  void handleAnswer(const RoomMessage& answer);

  KBrokerLink& link_;
  std::string code_;
  uint64_t id_;
  bool subscribed_ = false;
  bool published_ = false;
  bool offerStale_ = false;
  bool closed_ = false;
  int64_t publishedAtMs_ = 0;
  std::map<uint64_t, Seat> guests_;
  std::deque<RoomArrival> arrivals_;
  RoomHostStats stats_;
};
