#include "sim/SimRoom.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/KMqttLink.h"
#include "engine/KIceLink.h"
#include "engine/KPortMapper.h"
#include "rendezvous/RelayAccess.h"
#include "rendezvous/RoomCode.h"
#include "rendezvous/RoomGuest.h"
#include "rendezvous/RoomHost.h"
#include "rendezvous/RoomTopics.h"
#include "sim/SimRun.h"

namespace {

constexpr uint16_t kDefaultServerPort = 8883;
constexpr int64_t kHostWaitMs = 60000;
constexpr int64_t kIcePatienceMs = 10000;
constexpr int kPings = 10;
constexpr size_t kMaxDatagramBytes = 1200;
constexpr int kServiceMs = 10;
constexpr int kMapWaitMs = 2500;

struct RoomCommand {
  std::string server;
  std::string ca;
  bool host = false;
  std::string join;
  bool watch = false;
  int watchers = 0;  // host: close the room once the player and this many watchers came
};

bool parse(int argc, const char* const* argv, RoomCommand& c, std::string& error) {
  for (int i = 2; i < argc; ++i) {
    const std::string name = argv[i];
    if (name == "--host-room") {
      c.host = true;
      continue;
    }
    if (name == "--watch") {
      c.watch = true;
      continue;
    }
    if (name != "--server" && name != "--server-ca" && name != "--join-room" && name != "--watchers") {
      error = "argument " + std::to_string(i) + ": option '" + name + "' does not apply to online with --server";
      return false;
    }
    if (i + 1 >= argc) {
      error = "argument " + std::to_string(i) + ": option '" + name + "' needs a value";
      return false;
    }
    const std::string value = argv[++i];
    if (name == "--server") c.server = value;
    else if (name == "--server-ca") c.ca = value;
    else if (name == "--join-room") c.join = value;
    else {
      char* end = nullptr;
      const long n = std::strtol(value.c_str(), &end, 10);
      if (value.empty() || *end != '\0' || n < 0 || n > kMaxWatchers) {
        error = "bad value '" + value + "' for --watchers (0 to " + std::to_string(kMaxWatchers) + ")";
        return false;
      }
      c.watchers = static_cast<int>(n);
    }
  }
  if (c.host == !c.join.empty()) {
    error = "online --server needs one of --host-room or --join-room CODE";
    return false;
  }
  if (c.watch && c.host) {
    error = "--watch goes with --join-room";
    return false;
  }
  return true;
}

int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void printDescription(FILE* out, const char* who, const PeerDescription& d) {
  for (const Candidate& c : d.candidates)
    std::fprintf(out, "%s candidate: %s %s\n", who, candidateKindName(c.kind), candidateAddress(c).c_str());
}

// Null after saying why; `status` is the exit status to give.
std::unique_ptr<KMqttLink> connect(const RoomCommand& c, const std::string& code, bool will, FILE* err,
                                   int& status) {
  KBrokerSettings s;
  status = kSimBadInput;
  if (!KMqttLink::ParseServer(c.server, kDefaultServerPort, s.host, s.port)) {
    std::fprintf(err, "vessa-sim: bad server '%s' (HOST or HOST:PORT)\n", c.server.c_str());
    return nullptr;
  }
  status = kSimMatchStopped;
  s.user = code;
  s.caFile = c.ca;
  if (will) s.willTopic = roomOfferTopic(code);
  std::string error;
  std::unique_ptr<KMqttLink> link = KMqttLink::Connect(s, error);
  if (!link) std::fprintf(err, "vessa-sim: %s\n", error.c_str());
  return link;
}

// The STUN/TURN servers: the rendezvous server's host, with relay
// credentials when its service gives some (asked before anything else reads
// the link); `line` says what came.
KIceServers iceServers(KMqttLink& link, const RoomCommand& c, const std::string& code, uint64_t id,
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

bool openRoom(const RoomCommand& c, const std::string& code, bool host, FILE* err, RoomConnection& r,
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

// What the rendezvous may carry of the gathered candidates.
PeerDescription sendable(const PeerDescription& local) {
  PeerDescription d = local;
  d.candidates.erase(std::remove_if(d.candidates.begin(), d.candidates.end(),
                                    [](const Candidate& c) { return !reachableCandidate(c); }),
                     d.candidates.end());
  std::sort(d.candidates.begin(), d.candidates.end(),
            [](const Candidate& a, const Candidate& b) { return a.priority > b.priority; });
  if (d.candidates.size() > kMaxCandidates) d.candidates.resize(kMaxCandidates);
  return d;
}

struct HostedGuest {
  Seat seat;
  std::unique_ptr<KIceLink> ice;
  bool done = false;
};

int hostRoom(const RoomCommand& c, FILE* out, FILE* err) {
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
  KMqttLink* link = r.link.get();
  RoomHost room(*link, code, r.id);
  bool announced = false;
  std::vector<HostedGuest> guests;
  auto finished = [&] {
    int watchers = 0;
    bool player = false;
    for (const HostedGuest& g : guests) {
      if (!g.done) return false;
      if (g.seat == Seat::player) player = true;
      else ++watchers;
    }
    return player && watchers >= c.watchers;
  };
  while (!room.failed() && nowMs() - start < kHostWaitMs && !finished()) {
    if (!room.open() && nowMs() - start > kGuestPatienceMs) {
      std::fprintf(err, "vessa-sim: cannot reach the server: it does not answer\n");
      return kSimMatchStopped;
    }
    link->Service(guests.empty() ? kServiceMs : 0);
    room.service(nowMs());
    if (room.open() && !announced) {
      std::fprintf(out, "%s\n%s\n", showRoomCode(code).c_str(), r.relayLine.c_str());
      std::fflush(out);
      announced = true;
    }
    RoomArrival a;
    while (room.nextArrival(a)) {
      std::unique_ptr<KIceLink> ice = gather(r.servers, true, *link, err);
      if (!ice) return kSimMatchStopped;
      PeerDescription mine = ice->Local();
      if (a.seat == Seat::player) {
        if (router.Map(mine, kMapWaitMs)) mine = WithMappedCandidate(mine, router.Mapping());
        std::fprintf(out, "mapped: %s\n", router.Describe().c_str());
      }
      room.welcome(a.guest, sendable(mine));
      ice->SetRemote(a.description);
      const char* who = a.seat == Seat::player ? "player" : "watcher";
      std::fprintf(out, "%s joined\n", who);
      printDescription(out, who, a.description);
      std::fflush(out);
      guests.push_back({a.seat, std::move(ice)});
    }
    // Every guest's packets come back to it; its "done" ends its part.
    for (HostedGuest& g : guests) {
      g.ice->Service(guests.size() == 1 ? kServiceMs : 1);
      std::vector<uint8_t> packet;
      while (g.ice->Receive(packet)) {
        if (packet.size() == 4 && std::equal(packet.begin(), packet.end(), "done")) {
          if (!g.done)
            std::fprintf(out, "%s path: %s\n", g.seat == Seat::player ? "player" : "watcher",
                         IcePathName(g.ice->Path()));
          g.done = true;
        } else {
          g.ice->Send(packet.data(), packet.size());
        }
      }
      if (g.ice->Failed() && !g.done) {
        std::fprintf(out, "%s path: none\n", g.seat == Seat::player ? "player" : "watcher");
        g.done = true;
      }
    }
  }
  if (room.failed()) {
    std::fprintf(err, "vessa-sim: %s%s\n", announced ? "" : "cannot reach the server: ", link->Error().c_str());
    return kSimMatchStopped;
  }
  room.close();
  if (!finished()) {
    std::fprintf(err, "vessa-sim: %s\n", guests.empty() ? "no other player came" : "not everyone got through");
    return kSimMatchStopped;
  }
  std::fprintf(out, "room closed\n");
  return 0;
}

// Pings the host over the path ICE found; the median round trip in ms, or
// -1 when no answer came.
int64_t roundTrip(KIceLink& ice) {
  std::vector<int64_t> times;
  for (int i = 0; i < kPings; ++i) {
    const uint8_t ping[8] = {'p', 'i', 'n', 'g', static_cast<uint8_t>(i), 0, 0, 0};
    const int64_t sent = nowMs();
    ice.Send(ping, sizeof ping);
    std::vector<uint8_t> packet;
    bool back = false;
    while (!back && nowMs() - sent < 1000) {
      ice.Service(kServiceMs);
      while (ice.Receive(packet)) back = back || (packet.size() == sizeof ping && packet[4] == i);
    }
    if (back) times.push_back(nowMs() - sent);
  }
  if (times.empty()) return -1;
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

int joinRoom(const RoomCommand& c, FILE* out, FILE* err) {
  std::string code;
  const RoomCodeReading reading = readRoomCode(c.join, code);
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
  RoomGuest room(*link, code, r.id, seat, sendable(ice->Local()), nowMs());
  while (room.stage() != GuestStage::welcomed && room.stage() != GuestStage::failed) {
    link->Service(kServiceMs);
    ice->Service(0);
    room.service(nowMs());
  }
  if (room.stage() == GuestStage::failed) {
    std::fprintf(err, "vessa-sim: %s\n", room.problem().c_str());
    return kSimMatchStopped;
  }
  std::fprintf(out, "joined room %s as %s\n%s\n", showRoomCode(code).c_str(), c.watch ? "watcher" : "player",
               r.relayLine.c_str());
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
  const int64_t connectedMs = nowMs() - start;
  const int64_t rtt = roundTrip(*ice);
  for (int i = 0; i < 3; ++i) {
    ice->Send(reinterpret_cast<const uint8_t*>("done"), 4);
    ice->Service(kServiceMs);
  }
  std::fprintf(out, "path: %s, round trip %lld ms, connected %lld ms after joining\n", IcePathName(ice->Path()),
               static_cast<long long>(rtt), static_cast<long long>(connectedMs));
  return rtt >= 0 ? 0 : kSimMatchStopped;
}

}  // namespace

bool isRoomCommand(int argc, const char* const* argv) {
  if (argc < 2 || std::strcmp(argv[1], "online") != 0) return false;
  for (int i = 2; i < argc; ++i)
    if (std::strcmp(argv[i], "--server") == 0) return true;
  return false;
}

int runRoomCommand(int argc, const char* const* argv, FILE* out, FILE* err) {
  RoomCommand c;
  std::string error;
  if (!parse(argc, argv, c, error)) {
    std::fprintf(err, "vessa-sim: %s\n", error.c_str());
    return kSimBadInput;
  }
  return c.host ? hostRoom(c, out, err) : joinRoom(c, out, err);
}
