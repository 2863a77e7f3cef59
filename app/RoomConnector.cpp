/*
 * Connects this game to another through a room on a message server. The host opens a room and
 * waits, while a joiner or watcher looks the room up by its code; both sides then find a direct or
 * relayed path and run a rollback session handshake over it. host, join and watch each cancel any
 * earlier attempt and call start, which connects to the server. The caller then polls step, which
 * moves stage_ through relay credentials, the room or the seat request, address gathering, path
 * checking and the handshake. A failed player sends the host back to waiting in the same room, any
 * failure on the joiner's side cancels everything, and take hands the results to the match.
 */
#include "app/RoomConnector.h"

#include <cctype>
#include <chrono>
#include <thread>
#include <utility>

#include "app/RoundTripLink.h"
#include "engine/KPortMapping.h"
#include "engine/KSystem.h"
#include "rendezvous/HostedRoom.h"
#include "rendezvous/RelayAccess.h"
#include "rendezvous/RoomCode.h"
#include "rendezvous/RoomGuest.h"
#include "rendezvous/RoomHost.h"
#include "rendezvous/RoomTopics.h"
#include "rendezvous/SendableCandidates.h"

namespace {

// A router that speaks NAT-PMP answers within milliseconds, UPnP within a
// second of its search (which starts as the room opens).
constexpr int64_t kRouterPatienceMs = 1500;

// Also given to RoundTripLink as its clock when a path is established.
int64_t clockMs() { return KClock::GetMilliseconds(); }

// After the match, how long the host goes on feeding watchers that are
// a little behind before it goes back to the menu.
constexpr int64_t kFeedAfterMs = 3000;
// The pause between serves in finish, so the wait for late watchers does not spin.
constexpr int kFeedServiceMs = 10;

// The host's room, kept open beside the match for its watchers.
class RoomAudience : public MatchAudience {
 public:
  // The audience owns the broker link and the hosted room that take moved out of the connector.
  RoomAudience(std::unique_ptr<KBrokerLink> broker, std::unique_ptr<HostedRoom> hosted)
      : broker_(std::move(broker)), hosted_(std::move(hosted)) {}
  // Closing the room tells any watchers still in it that the host has gone.
  ~RoomAudience() override { hosted_->close(); }
  void serve(int64_t nowMs) override { hosted_->serve(nowMs); }
  MatchFollower& follower() override { return hosted_->feed(); }
  // Blocks the calling thread for up to kFeedAfterMs, serving the room until the feed reports
  // everything delivered.
  void finish() override {
    hosted_->endMatch();
    const int64_t start = clockMs();
    while (!hosted_->feed().delivered() && clockMs() - start < kFeedAfterMs) {
      hosted_->serve(clockMs());
      std::this_thread::sleep_for(std::chrono::milliseconds(kFeedServiceMs));
    }
  }

 private:
  // Members are destroyed in reverse order, so hosted_ goes before the broker link it was built
  // on.
  std::unique_ptr<KBrokerLink> broker_;
  std::unique_ptr<HostedRoom> hosted_;
};

}  // namespace

// findRouter may be empty; the host then skips the port mapping step and welcomes the player at
// once.
RoomConnector::RoomConnector(BrokerConnect connect, RouterFinder findRouter)
    : connect_(std::move(connect)), findRouter_(std::move(findRouter)) {}
RoomConnector::~RoomConnector() = default;

// Opens a real MQTT link; error gets the reason when the result is null, which start shows to the
// player.
std::unique_ptr<KBrokerLink> RoomConnector::connectMqtt(const KBrokerSettings& settings, std::string& error) {
  return KMqttLink::Connect(settings, error);
}

// A fresh mapper on every call. dropPlayer calls the finder again so that each new player's path
// gets its own mapping.
std::unique_ptr<KPortMapper> RoomConnector::homeRouter() { return std::make_unique<KPortMapper>(); }

// The set-up is kept for the HostedRoom and for the session that the handshake creates.
bool RoomConnector::host(const RoomServer& server, int inputDelay, const MatchSetUp& setUp, int64_t nowMs) {
  cancel();
  if (!newRoomCode(code_)) {
    message_ = "The system's random source gave nothing to make a room code with.";
    return false;
  }
  setUp_ = setUp;
  return start(server, true, inputDelay, nowMs);
}

// readRoomCode writes the normalised code into code_, which becomes the server user name and the
// room's topic name.
bool RoomConnector::join(const RoomServer& server, const std::string& code, int inputDelay, int64_t nowMs) {
  cancel();
  const RoomCodeReading reading = readRoomCode(code, code_);
  if (reading != RoomCodeReading::ok) {
    message_ = roomCodeProblem(reading);
    return false;
  }
  return start(server, false, inputDelay, nowMs);
}

// watching_ is set only after join returns, because join calls cancel, which clears it.
bool RoomConnector::watch(const RoomServer& server, const std::string& code, int64_t nowMs) {
  if (!joinsRoom(code)) {
    cancel();
    message_ = "Only a room's match can be watched: type the room's code (like 7KD-M2Q-9XF), not an address.";
    return false;
  }
  if (!join(server, code, 2, nowMs)) return false;
  watching_ = true;
  return true;
}

// On any failure before the broker connects, state_ stays idle as cancel left it, so step does
// nothing.
bool RoomConnector::start(const RoomServer& server, bool host, int inputDelay, int64_t nowMs) {
  KBrokerSettings s;
  if (server.address.empty()) {
    message_ = "Rooms need a server: type your community's server (HOST or HOST:PORT) above.";
    return false;
  }
  if (!KMqttLink::ParseServer(server.address, s.port, s.host, s.port)) {
    message_ = "The server is a host name or address, optionally with :PORT (1 to 65535).";
    return false;
  }
  if (!newRoomId(id_)) {
    message_ = "The system's random source gave nothing to name this side with.";
    return false;
  }
  serverHost_ = s.host;
  serverPort_ = s.port;
  s.user = code_;
  s.caFile = server.caFile;
  // The host's offer goes with it if its connection dies.
  if (host) s.willTopic = roomOfferTopic(code_);
  std::string error;
  broker_ = connect_(s, error);
  if (!broker_) {
    message_ = "Cannot reach the server: " + error;
    return false;
  }
  host_ = host;
  inputDelay_ = inputDelay;
  access_ = std::make_unique<RelayAccess>(*broker_, code_, id_, nowMs);
  // stage_ starts at reachingServer, so step first waits for relay credentials before opening the
  // room or gathering addresses.
  state_ = State::waiting;
  setStage(Stage::reachingServer, nowMs);
  message_ = "Reaching the server " + serverName() + "...";
  return true;
}

// stageStartMs_ is the base for every patience check, so each stage gets its own full time.
void RoomConnector::setStage(Stage stage, int64_t nowMs) {
  stage_ = stage;
  stageStartMs_ = nowMs;
}

// fail cancels first and sets the message after it; state_ is then idle, so the caller's next step
// sees the attempt is over.
void RoomConnector::fail(const std::string& why) {
  cancel();
  message_ = why;
}

std::string RoomConnector::serverName() const { return serverHost_ + " port " + std::to_string(serverPort_); }

// Once idle or connected, step does nothing, so polling after the end is harmless.
MatchConnector::State RoomConnector::step(int64_t nowMs) {
  if (state_ == State::idle || state_ == State::connected) return state_;
  serviceBroker();
  // Once a path is being checked the server is needed no more.
  if (stage_ < Stage::checking && broker_->State() == KBrokerState::failed) {
    // shownCode_ is set only when the host's room opens, so a joiner or a host still opening the
    // room gets "Cannot reach", and a host whose room was already open gets "lost".
    const bool open = !shownCode_.empty();
    fail((open ? "The server was lost: " : "Cannot reach the server: ") + broker_->Error());
    return state_;
  }
  if (stage_ == Stage::reachingServer) reachServer(nowMs);
  else if (host_) hostSteps(nowMs);
  else joinSteps(nowMs);
  return state_;
}

void RoomConnector::serviceBroker() {
  if (broker_) broker_->Service(0);
  if (ice_) ice_->Service(0);
}

// Relay credentials come first, before the room reads the server's
// messages; a server that gives none still serves STUN on its host.
void RoomConnector::reachServer(int64_t nowMs) {
  // Waits until the credentials arrive or their request fails. On failure the ICE servers keep
  // only the host, with the port left at its default.
  access_->service(nowMs);
  if (!access_->ready() && !access_->failed()) return;
  iceServers_ = KIceServers();
  iceServers_.host = serverHost_;
  if (access_->ready()) {
    const RelayCredentials& r = access_->credentials();
    iceServers_.port = r.port;
    iceServers_.relayUser = r.user;
    iceServers_.relayPassword = r.password;
  }
  access_.reset();
  if (host_) {
    hosted_ = std::make_unique<HostedRoom>(*broker_, code_, id_, iceServers_, setUp_);
    hosted_->linksPlayers = false;
    room_ = &hosted_->room();
    setStage(Stage::openingRoom, nowMs);
    return;
  }
  setStage(Stage::gathering, nowMs);
  std::string error;
  // The joiner makes its link before asking for a seat, because its own addresses go with the
  // request once gathered.
  ice_ = KIceLink::Create(iceServers_, false, kMaxDatagramBytes, error);
  if (!ice_) fail("Cannot look for a path to the host: " + error);
  else message_ = "Looking for your addresses...";
}

// Runs every poll while hosting; the stages after waitingForPlayer are the same path steps the
// joiner uses.
void RoomConnector::hostSteps(int64_t nowMs) {
  // Watchers come and are served whatever the player does.
  hosted_->serve(nowMs);
  switch (stage_) {
    case Stage::openingRoom:
      // The room must be open before the code is shown, since players can only find an open room.
      if (room_->open()) {
        shownCode_ = showRoomCode(code_);
        // The router search starts only once the room is open, which leaves it until a player
        // arrives to answer.
        if (findRouter_) router_ = findRouter_();
        setStage(Stage::waitingForPlayer, nowMs);
        message_ = "Waiting for a player. Give them this room code:\nthey choose Join and type it.";
      } else if (nowMs - stageStartMs_ > kGuestPatienceMs) {
        fail("Cannot reach the server " + serverName() + ": it does not answer.");
      }
      return;
    case Stage::waitingForPlayer: {
      RoomArrival a;
      // The stage test ends the loop once a player has moved the host on to gathering, so any
      // later arrivals stay queued in the room.
      while (stage_ == Stage::waitingForPlayer && hosted_->nextPlayer(a)) {
        playerId_ = a.guest;
        remote_ = a.description;
        std::string error;
        ice_ = KIceLink::Create(iceServers_, true, kMaxDatagramBytes, error);
        if (!ice_) return dropPlayer("Cannot look for a path to the player: " + error, nowMs);
        setStage(Stage::gathering, nowMs);
        message_ = "A player came: looking for a path between you...";
      }
      return;
    }
    case Stage::gathering: return gather(nowMs);
    case Stage::checking: return check(nowMs);
    case Stage::handshake: return handshake(nowMs);
    default: return;
  }
}

void RoomConnector::joinSteps(int64_t nowMs) {
  switch (stage_) {
    case Stage::gathering: return gather(nowMs);
    case Stage::asking:
      // A roomFull failure gets its own message naming the code; other failures use the guest's
      // own problem text.
      guest_->service(nowMs);
      if (guest_->stage() == GuestStage::failed)
        return fail(guest_->failure() == GuestFailure::roomFull
                        ? "Room " + showRoomCode(code_) + " already has two players."
                        : guest_->problem());
      if (guest_->stage() != GuestStage::welcomed) return;
      remote_ = guest_->host();
      // The host's addresses are set on the link before checking starts, so path checks begin from
      // the welcome.
      ice_->SetRemote(remote_);
      setStage(Stage::checking, nowMs);
      message_ = "Looking for a path to the host...";
      return;
    case Stage::checking: return check(nowMs);
    case Stage::handshake: return handshake(nowMs);
    default: return;
  }
}

// This side's addresses are known: the host answers the player with them,
// the joiner asks the host for a seat with them.
void RoomConnector::gather(int64_t nowMs) {
  // On timeout the host drops only this player and keeps the room, while the joiner gives up
  // entirely.
  if (!ice_->Gathered()) {
    if (nowMs - stageStartMs_ <= kIcePatienceMs) return;
    if (host_) return dropPlayer("Finding this machine's addresses took too long.", nowMs);
    return fail("Finding this machine's addresses took too long.");
  }
  PeerDescription mine = ice_->Local();
  if (host_) {
    // The host waits for the router so that a forwarded port can be added to its addresses before
    // the welcome is sent.
    if (!routerAnswered(mine, nowMs)) return;
    room_->welcome(playerId_, sendableCandidates(mine));
    ice_->SetRemote(remote_);
    setStage(Stage::checking, nowMs);
    return;
  }
  // The seat asked for depends on watching_, so one joining path serves both players and watchers.
  guest_ = std::make_unique<RoomGuest>(*broker_, code_, id_, watching_ ? Seat::watcher : Seat::player,
                                       sendableCandidates(mine), nowMs);
  setStage(Stage::asking, nowMs);
  message_ = "Looking up room " + showRoomCode(code_) + "...";
}

// The player may come in through a port the home router forwards.
bool RoomConnector::routerAnswered(KPeerDescription& mine, int64_t nowMs) {
  // routerAskedMs_ of -1 means the router has not been asked yet. Example: asked at 1000 ms with
  // no answer, 2400 ms still waits, but at 2500 ms the 1500 ms patience is up and Map is tried
  // anyway.
  if (!router_) return true;
  if (routerAskedMs_ < 0) {
    router_->Ask(mine);
    routerAskedMs_ = nowMs;
  }
  if (!router_->Answered() && nowMs - routerAskedMs_ < kRouterPatienceMs) return false;
  if (router_->Map(mine, 0)) {
    mine = WithMappedCandidate(mine, router_->Mapping());
    mappingText_ = "Your router forwards " + router_->Describe() + " (" + router_->Mapping().protocol + ") to this game.";
  } else {
    mappingText_ = "Your router forwards no port: " + router_->Reason() + ".";
  }
  return true;
}

void RoomConnector::check(int64_t nowMs) {
  if (ice_->PeerConnected()) {
    // path_ stays valid after ice_ is moved into RoundTripLink, because moving a unique_ptr does
    // not move the object it owns.
    path_ = ice_.get();
    if (watching_) {
      // A watcher's link goes to the watched match as it is: the host's
      // feed brings the set-up.
      state_ = State::connected;
      message_ = "Connected (" + pathText() + ").";
      return;
    }
    // The ICE link now belongs to RoundTripLink, which times round trips with clockMs for the
    // messages and the session.
    link_ = std::make_unique<RoundTripLink>(std::move(ice_), clockMs);
    session_ = std::make_unique<RollbackSession>(*link_, dialogSessionSettings(host_, inputDelay_));
    if (host_) session_->setHostSetUp(setUp_);
    setStage(Stage::handshake, nowMs);
    peerShown_ = false;
    shownRoundTrip_ = -1;
    message_ = "Connected (" + pathText() + ").";
    return;
  }
  // Checking waits until the link reports failure or kIcePatienceMs has passed, and the message
  // names which of the two happened.
  if (!ice_->Failed() && nowMs - stageStartMs_ <= kIcePatienceMs) return;
  const std::string why = ice_->Failed() ? "every way was tried" : "it took too long";
  if (host_) return dropPlayer("No path to the player who came (" + why + ").", nowMs);
  fail("No path to the host (" + why + "): the server's relay may be down or blocked by a firewall.");
}

void RoomConnector::handshake(int64_t nowMs) {
  RollbackSession& session = *session_;
  session.service(nowMs);
  if (session.ended() != SessionEnd::none) {
    const std::string why = sessionEndText(session);
    if (host_) return dropPlayer(why, nowMs);
    return fail(why);
  }
  if (session.connected()) {
    state_ = State::connected;
    return;
  }
  // The host's message is ready once the peer greets it, the joiner's once the host's set-up
  // arrives. The message is then rebuilt only when the measured round trip changes.
  const bool heard = host_ ? session.peerSaidHello() : session.setUpArrived();
  const int64_t trip = link_->RoundTripMs();
  if (!heard || (peerShown_ && trip == shownRoundTrip_)) return;
  peerShown_ = true;
  shownRoundTrip_ = trip;
  const std::string connected = "Connected (" + pathText() + ").\n";
  if (host_) {
    message_ = connected + (mappingText_.empty() ? "" : mappingText_ + "\n") +
               "The other player reads your set-up:\n" + describeSetUp(setUp_);
    return;
  }
  // The state moves to setUpArrived only from waiting, which is what lets accept pass the set-up
  // on to the session.
  if (state_ == State::waiting) state_ = State::setUpArrived;
  message_ = connected + "The host's match:\n" + describeSetUp(session.setUp());
}

void RoomConnector::dropPlayer(const std::string& why, int64_t nowMs) {
  // The session is reset before the link it runs on, and the link before anything else. release
  // frees the seat so the next arrival can have it.
  session_.reset();
  link_.reset();
  ice_.reset();
  path_ = nullptr;
  room_->release(playerId_);
  // The next player's path has a socket of its own to forward.
  if (router_) router_ = findRouter_();
  routerAskedMs_ = -1;
  mappingText_.clear();
  setStage(Stage::waitingForPlayer, nowMs);
  message_ = why + "\nWaiting for the next player with the same room code.";
}

// Zero when not hosting, and after take, because the room then belongs to the audience.
int RoomConnector::watchers() const { return hosted_ ? hosted_->feed().watching() : 0; }

std::string RoomConnector::pathText() const {
  std::string text = std::string("path: ") + IcePathName(path_ ? path_->Path() : KIcePath::none);
  // A trip below zero means no link or no measurement yet, and the round-trip text is then left
  // out.
  const int64_t trip = link_ ? link_->RoundTripMs() : -1;
  if (trip >= 0) text += ", round trip " + std::to_string(trip) + " ms";
  return text;
}

void RoomConnector::accept() {
  // Does nothing in any other state, so a stray accept cannot start a session that has no set-up.
  if (state_ == State::setUpArrived) session_->accept();
}

// Resets each object before the one it was made over, ending with the broker. Closing the room
// comes first so that watchers hear the host left.
void RoomConnector::cancel() {
  // Watchers already in are told the host went.
  if (hosted_) hosted_->close();
  session_.reset();
  link_.reset();
  ice_.reset();
  path_ = nullptr;
  guest_.reset();
  room_ = nullptr;
  hosted_.reset();
  access_.reset();
  broker_.reset();
  router_.reset();
  routerAskedMs_ = -1;
  mappingText_.clear();
  shownCode_.clear();
  watching_ = false;
  state_ = State::idle;
}

// Moves out what the match needs before calling cancel. Because hosted_ is already null by then,
// cancel does not close the room the audience now holds.
OnlineConnection RoomConnector::take() {
  OnlineConnection connection;
  connection.link = std::move(link_);
  connection.session = std::move(session_);
  connection.portMapping = std::move(router_);
  path_ = nullptr;
  // A watcher's ICE link goes as it is.
  connection.watching = watching_;
  // A watcher never gets a RoundTripLink, so the link field is replaced by the bare ICE link.
  if (watching_) connection.link = std::move(ice_);
  // The host's room stays open to watchers while the match runs; no other
  // player comes, the seat being taken.
  if (hosted_) connection.audience = std::make_unique<RoomAudience>(std::move(broker_), std::move(hosted_));
  room_ = nullptr;
  cancel();
  return connection;
}

// Text with '.', ':' or '[', or "localhost" in any case, is an address and not a code. A mistyped
// code still counts as one, so join can report what was wrong with it.
bool joinsRoom(const std::string& typed) {
  if (typed.find_first_of(".:[") != std::string::npos) return false;
  std::string lower;
  for (char ch : typed) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (lower == "localhost") return false;
  std::string code;
  const RoomCodeReading reading = readRoomCode(typed, code);
  return reading == RoomCodeReading::ok || reading == RoomCodeReading::mistyped;
}
