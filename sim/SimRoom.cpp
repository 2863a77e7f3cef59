/*
 * Runs the rendezvous-server modes: hosting a room, or joining one by its code to play or to
 * watch. Both sides open the room the same way, through openRoom: a random id, an MQTT link to the
 * server, then relay credentials that complete the ICE servers. The host serves HostedRoom until a
 * player's ICE link arrives. It then plays the match over that link while serving the room every
 * frame, and afterwards keeps feeding late watchers for up to 20 s. A joiner gathers ICE
 * candidates, sends them through RoomGuest and waits for the welcome. It then checks connectivity
 * against the host's description and plays or watches over the ICE link.
 */
#include "sim/SimRoom.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/KMqttLink.h"
#include "engine/KIceLink.h"
#include "engine/KPortMapper.h"
#include "engine/KPortMapping.h"
#include "rendezvous/RelayAccess.h"
#include "rendezvous/RoomCode.h"
#include "rendezvous/RoomGuest.h"
#include "rendezvous/HostedRoom.h"
#include "rendezvous/RoomTopics.h"
#include "rendezvous/SendableCandidates.h"
#include "sim/SimRun.h"

namespace {

// The port used when --server names only a host.
constexpr uint16_t kDefaultServerPort = 8883;
// How long the host waits for a player before giving up.
constexpr int64_t kHostWaitMs = 60000;
// After the match, how long the host goes on feeding watchers that are
// behind.
constexpr int64_t kFeedAfterMs = 20000;
constexpr int kServiceMs = 10;
constexpr int kMapWaitMs = 2500;

int64_t nowMs() { return onlineSimClockMs(); }

void printDescription(FILE* out, const char* who, const PeerDescription& d) {
  // One output line per candidate, giving its kind and address.
  for (const Candidate& c : d.candidates)
    std::fprintf(out, "%s candidate: %s %s\n", who, candidateKindName(c.kind), candidateAddress(c).c_str());
}

// Null after saying why; `status` is the exit status to give.
std::unique_ptr<KMqttLink> connect(const SimCommand& c, const std::string& code, bool will, FILE* err,
                                   int& status) {
  KBrokerSettings s;
  // The status starts as bad input, so an unreadable server text counts as a usage error. Once
  // parsing succeeds, every later failure gives kSimMatchStopped.
  status = kSimBadInput;
  if (!KMqttLink::ParseServer(c.server, kDefaultServerPort, s.host, s.port)) {
    std::fprintf(err, "vessa-sim: bad server '%s' (HOST or HOST:PORT)\n", c.server.c_str());
    return nullptr;
  }
  status = kSimMatchStopped;
  s.user = code;
  s.caFile = c.serverCa;
  // Only the host registers a will, on the room's offer topic. An MQTT broker publishes a will
  // when the client drops without a clean disconnect.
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
  // The server text was already checked in connect, so the result is not tested again. The parsed
  // port is discarded; the STUN/TURN port comes from the credentials.
  KMqttLink::ParseServer(c.server, kDefaultServerPort, servers.host, port);
  RelayAccess access(link, code, id, nowMs());
  // The loop ends only when RelayAccess reports ready or failed.
  while (!access.ready() && !access.failed()) {
    link.Service(kServiceMs);
    access.service(nowMs());
  }
  if (!access.ready()) {
    // Without credentials, the servers carry only the server's host.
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
  // The host passes true here, which turns on the will in connect.
  r.link = connect(c, code, host, err, status);
  if (!r.link) return false;
  r.servers = iceServers(*r.link, c, code, r.id, r.relayLine);
  // The relay query services the link, so a broken server connection shows only after it.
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
  // Create may return null; the loop below then skips and the error is printed. While gathering,
  // the room's link is serviced without waiting, so the MQTT session keeps running.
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

// The shared open room, saying what happens to each guest; the player may
// come in through a port the home router forwards.
void tellGuests(HostedRoom& hosted, KPortMapper& router, FILE* out, FILE* err) {
  hosted.playerCandidates = [&router, out](const PeerDescription& mine) {
    // Tries for up to 2.5 s to have the router forward a port. On success, the player is sent the
    // description with the mapped candidate added; otherwise the plain one. The mapping result is
    // printed either way.
    const PeerDescription sent = router.Map(mine, kMapWaitMs) ? WithMappedCandidate(mine, router.Mapping()) : mine;
    std::fprintf(out, "mapped: %s\n", router.Describe().c_str());
    return sent;
  };
  hosted.welcomed = [out](const HostedGuest& g) {
    std::fprintf(out, "%s joined\n", seatName(g.seat));
    printDescription(out, seatName(g.seat), g.description);
    std::fflush(out);
  };
  hosted.settled = [out](const HostedGuest& g) {
    // A guest that did not connect prints "none" and its ICE path is not read.
    std::fprintf(out, "%s path: %s\n", seatName(g.seat), g.connected ? IcePathName(g.ice->Path()) : "none");
    std::fflush(out);
  };
  hosted.failed = [err](const std::string& error) { std::fprintf(err, "vessa-sim: %s\n", error.c_str()); };
}

int hostRoom(const SimCommand& c, FILE* out, FILE* err) {
  std::string code;
  if (!newRoomCode(code)) {
    std::fprintf(err, "vessa-sim: the system's random source gave nothing\n");
    return kSimMatchStopped;
  }
  const int64_t start = nowMs();
  // Built before openRoom so that its router search overlaps with reaching the server.
  KPortMapper router;  // looks for the home router while the room opens
  RoomConnection r;
  int status = 0;
  // openRoom sets the exit status: bad input for a bad server text, match stopped otherwise.
  if (!openRoom(c, code, true, err, r, status)) return status;
  HostedRoom hosted(*r.link, code, r.id, r.servers, onlineSimSetUp(c));
  tellGuests(hosted, router, out, err);
  RoomHost& room = hosted.room();
  bool announced = false;
  // Ends on a room failure, a player's arrival, or after 60 s. A room still not open after
  // kGuestPatienceMs means the server is not answering.
  while (!room.failed() && hosted.player() == nullptr && nowMs() - start < kHostWaitMs) {
    if (!room.open() && nowMs() - start > kGuestPatienceMs) {
      std::fprintf(err, "vessa-sim: cannot reach the server: it does not answer\n");
      return kSimMatchStopped;
    }
    r.link->Service(kServiceMs);
    hosted.serve(nowMs());
    // The room code is shown once, when the room first opens, followed by the relay line.
    if (room.open() && !announced) {
      std::fprintf(out, "%s\n%s\n", showRoomCode(code).c_str(), r.relayLine.c_str());
      std::fflush(out);
      announced = true;
    }
  }
  if (room.failed()) {
    // Before the code was shown, the error is prefixed to say that the server was never reached.
    std::fprintf(err, "vessa-sim: %s%s\n", announced ? "" : "cannot reach the server: ", r.link->Error().c_str());
    return kSimMatchStopped;
  }
  KIceLink* player = hosted.player();
  if (player == nullptr) {
    std::fprintf(err, "vessa-sim: no other player came\n");
    return kSimMatchStopped;
  }

  OnlineSimRoom match;
  // The room is served every frame, keeping watchers and the MQTT link alive. The match's start
  // waits until the number of watchers in reaches c.watchers; with 0, it starts at once.
  match.eachFrame = [&hosted] { hosted.serve(nowMs()); };
  match.readyToStart = [&hosted, &c] { return hosted.watchersIn() >= c.watchers; };
  // The feed follows the match, so the frames played are passed on to the watchers.
  match.follower = &hosted.feed();
  match.path = [player] { return std::string(IcePathName(player->Path())); };
  status = playOnlineSim(c, *player, out, err, match);

  // No one else comes; the watchers get what they still lack.
  WatchFeed& feed = hosted.feed();
  // After endMatch, the player's link is still serviced while the remaining frames go to the
  // watchers, for at most kFeedAfterMs.
  hosted.endMatch();
  const int64_t after = nowMs();
  while (!feed.delivered() && nowMs() - after < kFeedAfterMs) {
    player->Service(kServiceMs);
    hosted.serve(nowMs());
  }
  // Watchers not fully fed by then have their feed closed.
  if (!feed.delivered()) feed.close();
  std::fprintf(out, "room closed; watchers: %d, fed %llu bytes\n", hosted.watchersIn(),
               static_cast<unsigned long long>(feed.stats().bytesSent));
  // The match's own status is returned, whatever the feeding afterwards did.
  return status;
}

int joinRoom(const SimCommand& c, FILE* out, FILE* err) {
  std::string code;
  const RoomCodeReading reading = readRoomCode(c.joinRoom, code);
  // An unreadable room code is a usage error and reaches no server.
  if (reading != RoomCodeReading::ok) {
    std::fprintf(err, "vessa-sim: %s\n", roomCodeProblem(reading));
    return kSimBadInput;
  }
  // Taken before the server is reached, so the delays printed later include connecting and the
  // room handshake.
  const int64_t start = nowMs();
  RoomConnection r;
  int status = 0;
  if (!openRoom(c, code, false, err, r, status)) return status;
  KMqttLink* link = r.link.get();
  std::unique_ptr<KIceLink> ice = gather(r.servers, false, *link, err);
  if (!ice) return kSimMatchStopped;
  const Seat seat = c.watch ? Seat::watcher : Seat::player;
  // Only the candidates that sendableCandidates keeps are offered to the host.
  RoomGuest room(*link, code, r.id, seat, sendableCandidates(ice->Local()), nowMs());
  // No time limit here: RoomGuest alone decides when to report failure.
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
  // Setting the host's description starts the checks. The MQTT link is served alongside them, for
  // up to kIcePatienceMs.
  ice->SetRemote(room.host());
  const int64_t checks = nowMs();
  while (!ice->PeerConnected() && !ice->Failed() && nowMs() - checks < kIcePatienceMs) {
    ice->Service(kServiceMs);
    link->Service(0);
  }
  if (!ice->PeerConnected()) {
    // Says whether every check failed or the patience ran out.
    std::fprintf(err, "vessa-sim: no path to the host (%s)\n", ice->Failed() ? "every check failed" : "time-out");
    return kSimMatchStopped;
  }
  std::fprintf(out, "connected: path %s, %lld ms after joining\n", IcePathName(ice->Path()),
               static_cast<long long>(nowMs() - start));
  std::fflush(out);

  OnlineSimRoom match;
  // Each frame gives the MQTT link one service pass without waiting.
  match.eachFrame = [link] { link->Service(0); };
  KIceLink* path = ice.get();
  match.path = [path] { return std::string(IcePathName(path->Path())); };
  // Lets printFirstFrame report the time from joining to the first countdown.
  match.joinedAtMs = start;
  return c.watch ? watchOnlineSim(c, *ice, out, err, match) : playOnlineSim(c, *ice, out, err, match);
}
}  // namespace

int runRoomMode(const SimCommand& c, FILE* out, FILE* err) {
  // Only hostRoom picks the host path; every other room command joins by code.
  return c.hostRoom ? hostRoom(c, out, err) : joinRoom(c, out, err);
}
