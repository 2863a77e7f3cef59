#include "sim/SimRoom.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/KMqttLink.h"
#include "engine/KIceLink.h"
#include "engine/KPortMapper.h"
#include "engine/KPortMapping.h"
#include "match/RulesVersion.h"
#include "online/WatchFeed.h"
#include "rendezvous/RelayAccess.h"
#include "rendezvous/RoomCode.h"
#include "rendezvous/RoomGuest.h"
#include "rendezvous/RoomHost.h"
#include "rendezvous/RoomTopics.h"
#include "rendezvous/SendableCandidates.h"
#include "sim/SimRun.h"

namespace {

constexpr uint16_t kDefaultServerPort = 8883;
constexpr int64_t kHostWaitMs = 60000;
constexpr int64_t kIcePatienceMs = 10000;
// After the match, how long the host goes on feeding watchers that are
// behind.
constexpr int64_t kFeedAfterMs = 20000;
constexpr size_t kMaxDatagramBytes = 1200;
constexpr int kServiceMs = 10;
constexpr int kMapWaitMs = 2500;

int64_t nowMs() { return onlineSimClockMs(); }

void printDescription(FILE* out, const char* who, const PeerDescription& d) {
  for (const Candidate& c : d.candidates)
    std::fprintf(out, "%s candidate: %s %s\n", who, candidateKindName(c.kind), candidateAddress(c).c_str());
}

// Null after saying why; `status` is the exit status to give.
std::unique_ptr<KMqttLink> connect(const SimCommand& c, const std::string& code, bool will, FILE* err,
                                   int& status) {
  KBrokerSettings s;
  status = kSimBadInput;
  if (!KMqttLink::ParseServer(c.server, kDefaultServerPort, s.host, s.port)) {
    std::fprintf(err, "vessa-sim: bad server '%s' (HOST or HOST:PORT)\n", c.server.c_str());
    return nullptr;
  }
  status = kSimMatchStopped;
  s.user = code;
  s.caFile = c.serverCa;
  if (will) s.willTopic = roomOfferTopic(code);
  std::string error;
  std::unique_ptr<KMqttLink> link = KMqttLink::Connect(s, error);
  if (!link) std::fprintf(err, "vessa-sim: %s\n", error.c_str());
  return link;
}

// The STUN/TURN servers: the rendezvous server's host, with relay
// credentials when its service gives some (asked before anything else reads
// the link); `line` says what came.
KIceServers iceServers(KMqttLink& link, const SimCommand& c, const std::string& code, uint64_t id,
                       std::string& line) {
  KIceServers servers;
  uint16_t port = 0;
  KMqttLink::ParseServer(c.server, kDefaultServerPort, servers.host, port);
  RelayAccess access(link, code, id, nowMs());
  while (!access.ready() && !access.failed()) {
    link.Service(kServiceMs);
    access.service(nowMs());
  }
  if (!access.ready()) {
    line = "relay: none (the server gave no credentials)";
    return servers;
  }
  const RelayCredentials& r = access.credentials();
  servers.port = r.port;
  servers.relayUser = r.user;
  servers.relayPassword = r.password;
  line = "relay: port " + std::to_string(r.port) + ", credentials for " + std::to_string(r.lifetime) + " s";
  return servers;
}

// A side's way into the room: its random id, its link to the server and
// the STUN/TURN servers. False after saying why, with the exit status.
struct RoomConnection {
  uint64_t id = 0;
  std::unique_ptr<KMqttLink> link;
  KIceServers servers;
  std::string relayLine;
};

bool openRoom(const SimCommand& c, const std::string& code, bool host, FILE* err, RoomConnection& r,
              int& status) {
  status = kSimMatchStopped;
  if (!newRoomId(r.id)) {
    std::fprintf(err, "vessa-sim: the system's random source gave nothing\n");
    return false;
  }
  r.link = connect(c, code, host, err, status);
  if (!r.link) return false;
  r.servers = iceServers(*r.link, c, code, r.id, r.relayLine);
  if (r.link->State() == KBrokerState::failed) {
    std::fprintf(err, "vessa-sim: cannot reach the server: %s\n", r.link->Error().c_str());
    return false;
  }
  return true;
}

// Gathers this side's candidates, keeping the room's link served; null
// after saying why.
std::unique_ptr<KIceLink> gather(const KIceServers& servers, bool controlling, KBrokerLink& room, FILE* err) {
  std::string error;
  std::unique_ptr<KIceLink> ice = KIceLink::Create(servers, controlling, kMaxDatagramBytes, error);
  const int64_t start = nowMs();
  while (ice && !ice->Gathered() && nowMs() - start < kIcePatienceMs) {
    ice->Service(kServiceMs);
    room.Service(0);
  }
  if (!ice || !ice->Gathered()) {
    std::fprintf(err, "vessa-sim: %s\n", ice ? "gathering candidates took too long" : error.c_str());
    return nullptr;
  }
  return ice;
}

const char* seatName(Seat seat) { return seat == Seat::player ? "player" : "watcher"; }

// A guest of the host's room: its ICE link gathers without holding up the
// match, then the guest is welcomed and the checks run until a path works
// or none will.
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

// The host's room while it is open: the server's link, the guests, and the
// feed that passes the match on to the watchers.
class HostedRoom {
 public:
  HostedRoom(const SimCommand& c, RoomConnection& r, const std::string& code, KPortMapper& router, FILE* out,
             FILE* err)
      : servers_(r.servers), link_(*r.link), room_(link_, code, r.id), router_(router),
        feed_(onlineSimSetUp(c), rulesVersion()), out_(out), err_(err) {}

  // One step of everything the room runs beside the match.
  void serve() {
    const int64_t now = nowMs();
    link_.Service(0);
    room_.service(now);
    RoomArrival a;
    while (room_.nextArrival(a)) {
      std::string error;
      std::unique_ptr<KIceLink> ice = KIceLink::Create(servers_, true, kMaxDatagramBytes, error);
      if (!ice) {
        std::fprintf(err_, "vessa-sim: %s\n", error.c_str());
        room_.release(a.guest);
        continue;
      }
      guests_.push_back({a.guest, a.seat, a.description, std::move(ice), now});
    }
    for (HostedGuest& g : guests_)
      if (!g.done) serveGuest(g, now);
    feed_.service(now);
  }

  RoomHost& room() { return room_; }
  WatchFeed& feed() { return feed_; }
  // The player whose path works, or null.
  KIceLink* player() {
    for (HostedGuest& g : guests_)
      if (g.seat == Seat::player && g.connected) return g.ice.get();
    return nullptr;
  }
  int watchersIn() const {
    return static_cast<int>(std::count_if(guests_.begin(), guests_.end(), [](const HostedGuest& g) {
      return g.seat == Seat::watcher && g.connected;
    }));
  }

 private:
  void serveGuest(HostedGuest& g, int64_t now) {
    g.ice->Service(0);
    if (!g.welcomed && g.ice->Gathered()) {
      PeerDescription mine = g.ice->Local();
      // The player may come in through a port the home router forwards.
      if (g.seat == Seat::player) {
        if (router_.Map(mine, kMapWaitMs)) mine = WithMappedCandidate(mine, router_.Mapping());
        std::fprintf(out_, "mapped: %s\n", router_.Describe().c_str());
      }
      room_.welcome(g.id, sendableCandidates(mine));
      g.ice->SetRemote(g.description);
      g.welcomed = true;
      std::fprintf(out_, "%s joined\n", seatName(g.seat));
      printDescription(out_, seatName(g.seat), g.description);
      std::fflush(out_);
    }
    const bool late = now - g.sinceMs > (g.welcomed ? 2 : 1) * kIcePatienceMs;
    if (g.ice->PeerConnected()) {
      // The player's link goes to the match, a watcher's to the feed.
      g.connected = true;
      g.done = true;
      if (g.seat == Seat::watcher) feed_.add(*g.ice, now);
    } else if (g.ice->Failed() || late) {
      // No path: the seat is free for someone else.
      g.done = true;
      room_.release(g.id);
    }
    if (g.done) {
      std::fprintf(out_, "%s path: %s\n", seatName(g.seat), g.connected ? IcePathName(g.ice->Path()) : "none");
      std::fflush(out_);
    }
  }

  KIceServers servers_;
  KMqttLink& link_;
  RoomHost room_;
  KPortMapper& router_;
  WatchFeed feed_;
  std::vector<HostedGuest> guests_;
  FILE* out_;
  FILE* err_;
};

int hostRoom(const SimCommand& c, FILE* out, FILE* err) {
  std::string code;
  if (!newRoomCode(code)) {
    std::fprintf(err, "vessa-sim: the system's random source gave nothing\n");
    return kSimMatchStopped;
  }
  const int64_t start = nowMs();
  KPortMapper router;  // looks for the home router while the room opens
  RoomConnection r;
  int status = 0;
  if (!openRoom(c, code, true, err, r, status)) return status;
  HostedRoom hosted(c, r, code, router, out, err);
  RoomHost& room = hosted.room();
  bool announced = false;
  while (!room.failed() && hosted.player() == nullptr && nowMs() - start < kHostWaitMs) {
    if (!room.open() && nowMs() - start > kGuestPatienceMs) {
      std::fprintf(err, "vessa-sim: cannot reach the server: it does not answer\n");
      return kSimMatchStopped;
    }
    r.link->Service(kServiceMs);
    hosted.serve();
    if (room.open() && !announced) {
      std::fprintf(out, "%s\n%s\n", showRoomCode(code).c_str(), r.relayLine.c_str());
      std::fflush(out);
      announced = true;
    }
  }
  if (room.failed()) {
    std::fprintf(err, "vessa-sim: %s%s\n", announced ? "" : "cannot reach the server: ", r.link->Error().c_str());
    return kSimMatchStopped;
  }
  KIceLink* player = hosted.player();
  if (player == nullptr) {
    std::fprintf(err, "vessa-sim: no other player came\n");
    return kSimMatchStopped;
  }

  OnlineSimRoom match;
  match.eachFrame = [&hosted] { hosted.serve(); };
  match.readyToStart = [&hosted, &c] { return hosted.watchersIn() >= c.watchers; };
  match.follower = &hosted.feed();
  match.path = [player] { return std::string(IcePathName(player->Path())); };
  status = playOnlineSim(c, *player, out, err, match);

  // No one else comes; the watchers get what they still lack.
  WatchFeed& feed = hosted.feed();
  feed.matchOver();
  room.close();
  const int64_t after = nowMs();
  while (!feed.delivered() && nowMs() - after < kFeedAfterMs) {
    player->Service(kServiceMs);
    hosted.serve();
  }
  if (!feed.delivered()) feed.close();
  std::fprintf(out, "room closed; watchers: %d, fed %llu bytes\n", hosted.watchersIn(),
               static_cast<unsigned long long>(feed.stats().bytesSent));
  return status;
}

int joinRoom(const SimCommand& c, FILE* out, FILE* err) {
  std::string code;
  const RoomCodeReading reading = readRoomCode(c.joinRoom, code);
  if (reading != RoomCodeReading::ok) {
    std::fprintf(err, "vessa-sim: %s\n", roomCodeProblem(reading));
    return kSimBadInput;
  }
  const int64_t start = nowMs();
  RoomConnection r;
  int status = 0;
  if (!openRoom(c, code, false, err, r, status)) return status;
  KMqttLink* link = r.link.get();
  std::unique_ptr<KIceLink> ice = gather(r.servers, false, *link, err);
  if (!ice) return kSimMatchStopped;
  const Seat seat = c.watch ? Seat::watcher : Seat::player;
  RoomGuest room(*link, code, r.id, seat, sendableCandidates(ice->Local()), nowMs());
  while (room.stage() != GuestStage::welcomed && room.stage() != GuestStage::failed) {
    link->Service(kServiceMs);
    ice->Service(0);
    room.service(nowMs());
  }
  if (room.stage() == GuestStage::failed) {
    std::fprintf(err, "vessa-sim: %s\n", room.problem().c_str());
    return kSimMatchStopped;
  }
  std::fprintf(out, "joined room %s as %s\n%s\n", showRoomCode(code).c_str(), seatName(seat), r.relayLine.c_str());
  printDescription(out, "host", room.host());
  ice->SetRemote(room.host());
  const int64_t checks = nowMs();
  while (!ice->PeerConnected() && !ice->Failed() && nowMs() - checks < kIcePatienceMs) {
    ice->Service(kServiceMs);
    link->Service(0);
  }
  if (!ice->PeerConnected()) {
    std::fprintf(err, "vessa-sim: no path to the host (%s)\n", ice->Failed() ? "every check failed" : "time-out");
    return kSimMatchStopped;
  }
  std::fprintf(out, "connected: path %s, %lld ms after joining\n", IcePathName(ice->Path()),
               static_cast<long long>(nowMs() - start));
  std::fflush(out);

  OnlineSimRoom match;
  match.eachFrame = [link] { link->Service(0); };
  KIceLink* path = ice.get();
  match.path = [path] { return std::string(IcePathName(path->Path())); };
  match.joinedAtMs = start;
  return c.watch ? watchOnlineSim(c, *ice, out, err, match) : playOnlineSim(c, *ice, out, err, match);
}
}  // namespace

int runRoomMode(const SimCommand& c, FILE* out, FILE* err) {
  return c.hostRoom ? hostRoom(c, out, err) : joinRoom(c, out, err);
}
