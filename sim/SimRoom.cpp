#include "sim/SimRoom.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/KMqttLink.h"
#include "engine/LocalAddresses.h"
#include "engine/SecureRandom.h"
#include "rendezvous/RelayAccess.h"
#include "rendezvous/RoomCode.h"
#include "rendezvous/RoomGuest.h"
#include "rendezvous/RoomHost.h"
#include "rendezvous/RoomTopics.h"
#include "sim/SimRun.h"

namespace {

constexpr uint16_t kDefaultServerPort = 8883;
constexpr uint16_t kGamePort = 7345;
constexpr int64_t kHostWaitMs = 60000;
constexpr int kServiceMs = 10;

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

// Random ICE credentials: letters, digits, '+' and '/'.
bool randomIceText(size_t length, std::string& text) {
  static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string bytes(length, '\0');
  if (!FillSecureRandom(&bytes[0], length)) return false;
  text.clear();
  for (char b : bytes) text += kChars[static_cast<uint8_t>(b) % 64];
  return true;
}

// This machine's addresses on the game's port, until candidates are gathered
// through the relay server.
bool localDescription(PeerDescription& d) {
  if (!randomIceText(8, d.user) || !randomIceText(24, d.password)) return false;
  uint32_t n = 0;
  for (const KLocalAddress& a : LocalAddresses()) {
    if (d.candidates.size() == kMaxCandidates) break;
    Candidate c;
    c.ipv6 = a.ipv6;
    c.address = a.bytes;
    c.port = kGamePort;
    c.priority = (126u << 24) + (a.ipv6 ? 65535u : 32767u) * 256u + 255u - n;
    c.foundation = "h" + std::to_string(++n);
    if (reachableCandidate(c)) d.candidates.push_back(c);
  }
  return true;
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

// Relay credentials from the server, before anything else reads the link;
// the line that says what came.
std::string fetchRelay(KMqttLink& link, const std::string& code, uint64_t id) {
  RelayAccess access(link, code, id, nowMs());
  while (!access.ready() && !access.failed()) {
    link.Service(kServiceMs);
    access.service(nowMs());
  }
  if (!access.ready()) return "relay: none (the server gave no credentials)";
  return "relay: port " + std::to_string(access.credentials().port) + ", credentials for " +
         std::to_string(access.credentials().lifetime) + " s";
}

int hostRoom(const RoomCommand& c, FILE* out, FILE* err) {
  std::string code;
  uint64_t id = 0;
  if (!newRoomCode(code) || !newRoomId(id)) {
    std::fprintf(err, "vessa-sim: the system's random source gave nothing\n");
    return kSimMatchStopped;
  }
  int status = 0;
  std::unique_ptr<KMqttLink> link = connect(c, code, true, err, status);
  if (!link) return status;
  const int64_t start = nowMs();
  const std::string relay = fetchRelay(*link, code, id);
  RoomHost room(*link, code, id);
  bool announced = false;
  bool player = false;
  int watchers = 0;
  while (!room.failed() && nowMs() - start < kHostWaitMs && (!player || watchers < c.watchers)) {
    if (!room.open() && nowMs() - start > kGuestPatienceMs) {
      std::fprintf(err, "vessa-sim: cannot reach the server: it does not answer\n");
      return kSimMatchStopped;
    }
    link->Service(kServiceMs);
    room.service(nowMs());
    if (room.open() && !announced) {
      std::fprintf(out, "%s\n%s\n", showRoomCode(code).c_str(), relay.c_str());
      std::fflush(out);
      announced = true;
    }
    RoomArrival a;
    while (room.nextArrival(a)) {
      PeerDescription mine;
      if (!localDescription(mine)) return kSimMatchStopped;
      room.welcome(a.guest, mine);
      const bool isPlayer = a.seat == Seat::player;
      if (isPlayer) player = true;
      else ++watchers;
      std::fprintf(out, "%s joined\n", isPlayer ? "player" : "watcher");
      printDescription(out, isPlayer ? "player" : "watcher", a.description);
      std::fflush(out);
    }
  }
  if (room.failed()) {
    std::fprintf(err, "vessa-sim: %s%s\n", announced ? "" : "cannot reach the server: ", link->Error().c_str());
    return kSimMatchStopped;
  }
  // Let the last welcome leave before the room closes.
  for (int i = 0; i < 5; ++i) link->Service(kServiceMs);
  room.close();
  if (!player) {
    std::fprintf(err, "vessa-sim: no other player came\n");
    return kSimMatchStopped;
  }
  std::fprintf(out, "room closed\n");
  return 0;
}

int joinRoom(const RoomCommand& c, FILE* out, FILE* err) {
  std::string code;
  const RoomCodeReading reading = readRoomCode(c.join, code);
  if (reading != RoomCodeReading::ok) {
    std::fprintf(err, "vessa-sim: %s\n", roomCodeProblem(reading));
    return kSimBadInput;
  }
  uint64_t id = 0;
  PeerDescription mine;
  if (!newRoomId(id) || !localDescription(mine)) {
    std::fprintf(err, "vessa-sim: the system's random source gave nothing\n");
    return kSimMatchStopped;
  }
  int status = 0;
  std::unique_ptr<KMqttLink> link = connect(c, code, false, err, status);
  if (!link) return status;
  const std::string relay = fetchRelay(*link, code, id);
  const Seat seat = c.watch ? Seat::watcher : Seat::player;
  RoomGuest room(*link, code, id, seat, mine, nowMs());
  while (room.stage() != GuestStage::welcomed && room.stage() != GuestStage::failed) {
    link->Service(kServiceMs);
    room.service(nowMs());
  }
  if (room.stage() == GuestStage::failed) {
    std::fprintf(err, "vessa-sim: %s\n", room.problem().c_str());
    return kSimMatchStopped;
  }
  std::fprintf(out, "joined room %s as %s\n%s\n", showRoomCode(code).c_str(), c.watch ? "watcher" : "player",
               relay.c_str());
  printDescription(out, "host", room.host());
  return 0;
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
