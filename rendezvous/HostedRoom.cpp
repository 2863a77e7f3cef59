/*
 * Runs the host's room over the broker link. Each arrival gets its own ICE link, unless it is a
 * player while linksPlayers is off, and then it is queued for nextPlayer. serve takes each pending
 * guest through the welcome, sent once its candidates are gathered, and then to connection,
 * failure or timeout. Connected watchers are handed to feed_, guests that found no path are
 * dropped, and the feed is serviced. The failed, welcomed and settled callbacks are called only
 * when set.
 */
#include "rendezvous/HostedRoom.h"

#include <algorithm>

#include "match/RulesVersion.h"
#include "rendezvous/SendableCandidates.h"

HostedRoom::HostedRoom(KBrokerLink& link, const std::string& code, uint64_t hostId, const KIceServers& servers,
                       const MatchSetUp& setUp)
    : link_(link), servers_(servers), room_(link, code, hostId), feed_(setUp, rulesVersion()) {}

HostedRoom::~HostedRoom() = default;

void HostedRoom::serve(int64_t nowMs) {
  link_.Service(0);
  room_.service(nowMs);
  RoomArrival a;
  while (room_.nextArrival(a)) {
    // Such players are queued untouched for nextPlayer and get no link here.
    if (a.seat == Seat::player && !linksPlayers) {
      players_.push_back(a);
      continue;
    }
    std::string error;
    std::unique_ptr<KIceLink> ice = KIceLink::Create(servers_, true, kMaxDatagramBytes, error);
    if (!ice) {
      if (failed) failed(error);
      // The seat is freed when no link could be made.
      room_.release(a.guest);
      continue;
    }
    guests_.push_back({a.guest, a.seat, a.description, std::move(ice), nowMs});
  }
  for (HostedGuest& g : guests_)
    if (!g.done) serveGuest(g, nowMs);
  // A guest with no path keeps no socket: a room open for long may see
  // many come and fail.
  const auto pathless = [](const HostedGuest& g) { return g.done && !g.connected; };
  // Connected guests stay: their ICE link is in use by the match or the feed, which holds it by
  // reference.
  guests_.erase(std::remove_if(guests_.begin(), guests_.end(), pathless), guests_.end());
  feed_.service(nowMs);
}

bool HostedRoom::nextPlayer(RoomArrival& arrival) {
  if (players_.empty()) return false;
  arrival = std::move(players_.front());
  players_.pop_front();
  return true;
}

void HostedRoom::serveGuest(HostedGuest& g, int64_t nowMs) {
  g.ice->Service(0);
  if (!g.welcomed && g.ice->Gathered()) {
    PeerDescription mine = g.ice->Local();
    if (g.seat == Seat::player && playerCandidates) mine = playerCandidates(mine);
    room_.welcome(g.id, sendableCandidates(mine));
    g.ice->SetRemote(g.description);
    g.welcomed = true;
    if (welcomed) welcomed(g);
  }
  // Measured from arrival: one patience span to get welcomed, two in all once welcomed.
  const bool late = nowMs - g.sinceMs > (g.welcomed ? 2 : 1) * kIcePatienceMs;
  if (g.ice->PeerConnected()) {
    // The player's link goes to the match, a watcher's to the feed.
    g.connected = true;
    g.done = true;
    if (g.seat == Seat::watcher) feed_.add(*g.ice, nowMs);
  } else if (g.ice->Failed() || late) {
    // No path: the seat is free for someone else.
    g.done = true;
    room_.release(g.id);
  }
  // settled is called once per guest, since done guests are not served again.
  if (g.done && settled) settled(g);
}

KIceLink* HostedRoom::player() {
  for (HostedGuest& g : guests_)
    if (g.seat == Seat::player && g.connected) return g.ice.get();
  return nullptr;
}

int HostedRoom::watchersIn() const {
  return static_cast<int>(std::count_if(guests_.begin(), guests_.end(), [](const HostedGuest& g) {
    return g.seat == Seat::watcher && g.connected;
  }));
}

void HostedRoom::endMatch() {
  // The feed's end is fixed here; serve keeps feeding the watchers already in until they hold it.
  feed_.matchOver();
  room_.close();
}

void HostedRoom::close() {
  feed_.close();
  room_.close();
}
