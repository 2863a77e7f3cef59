#include "app/OnlineConnector.h"

#include "match/RulesVersion.h"
#include "match/MatchValues.h"

namespace {

std::string endText(const RollbackSession& session) {
  std::string text = sessionEndMessage(session.ended());
  if (session.ended() == SessionEnd::versionMismatch)
    text += std::string("\n(rules: yours ") + rulesVersion() + ", theirs " + session.peerBuildId() + ")";
  return text;
}

}  // namespace

std::string describeSetUp(const MatchSetUp& s) {
  static const char* const kGameTypes[3] = {"Classic", "Pairs", "Flood"};
  static const char* const kDifficulties[3] = {"Easy", "Medium", "Hard"};
  std::string text = std::string("Game type: ") + kGameTypes[s.gameType % 3];
  if (ruleSetForGameType(s.gameType) != 0) text += ", groups of " + std::to_string(s.groupSize);
  text += std::string("\nDifficulty: ") + kDifficulties[s.difficulty % 3];
  text += "\nScenery: " + (s.scenery == 6 ? std::string("random") : std::to_string(s.scenery + 1));
  return text;
}

bool OnlineConnector::host(uint16_t port, int inputDelay, const MatchSetUp& setUp, int64_t nowMs) {
  cancel();
  connection_.link = KEnetLink::Listen(port, kMaxPacketBytes, message_);
  if (!connection_.link) return false;
  port_ = port;
  setUp_ = setUp;
  open(true, inputDelay, nowMs);
  message_ = waitingForPlayer();
  return true;
}

bool OnlineConnector::join(const std::string& address, int inputDelay, int64_t nowMs) {
  cancel();
  if (!KEnetLink::ParseAddress(address, kOnlinePort, hostName_, port_)) {
    message_ = "Join: a host name or address, optionally with :PORT.";
    return false;
  }
  connection_.link = KEnetLink::Connect(hostName_, port_, kMaxPacketBytes, message_);
  if (!connection_.link) return false;
  open(false, inputDelay, nowMs);
  message_ = "Connecting to " + hostName_ + " port " + std::to_string(port_) + "...";
  return true;
}

void OnlineConnector::open(bool host, int inputDelay, int64_t nowMs) {
  settings_ = SessionSettings();
  settings_.side = host ? 0 : 1;
  settings_.inputDelay = inputDelay;
  settings_.buildId = rulesVersion();
  // The joiner reads the host's set-up and starts by hand.
  settings_.acceptByHand = true;
  connection_.session = std::make_unique<RollbackSession>(*connection_.link, settings_);
  if (host) connection_.session->setHostSetUp(setUp_);
  state_ = State::waiting;
  startedMs_ = nowMs;
  peerShown_ = false;
}

std::string OnlineConnector::waitingForPlayer() const {
  const std::string port = std::to_string(port_);
  std::string addresses;
  for (const std::string& a : KEnetLink::LocalAddresses()) addresses += (addresses.empty() ? "" : ", ") + a;
  if (addresses.empty()) addresses = "127.0.0.1 (this machine only)";
  return "Waiting for a player on UDP port " + port + "...\nThe other player joins one of: " + addresses +
         (port_ == kOnlinePort ? "" : " (with :" + port + ")") +
         "\nFrom another network: your public address, with UDP port " + port +
         " forwarded to this machine by your router.";
}

OnlineConnector::State OnlineConnector::step(int64_t nowMs) {
  if (state_ == State::idle || state_ == State::connected) return state_;
  RollbackSession& session = *connection_.session;
  const bool host = session.side() == 0;
  session.service(nowMs);
  if (session.ended() != SessionEnd::none) {
    const std::string why = endText(session);
    if (host) {
      // The host goes on waiting for the next player.
      connection_.link->DropPeer();
      open(true, settings_.inputDelay, nowMs);
      message_ = why + "\n" + waitingForPlayer();
      return state_;
    }
    cancel();
    message_ = why;
    return state_;
  }
  if (session.connected()) {
    state_ = State::connected;
    return state_;
  }
  if (host) {
    if (session.peerSaidHello() && !peerShown_) {
      peerShown_ = true;
      message_ = connection_.link->PeerAddress() + " has joined and reads your set-up:\n" + describeSetUp(setUp_);
    }
  } else if (session.setUpArrived()) {
    if (state_ == State::waiting) {
      state_ = State::setUpArrived;
      message_ = "The host's match:\n" + describeSetUp(session.setUp());
    }
  } else if (nowMs - startedMs_ > kJoinTimeoutMs) {
    const std::string port = std::to_string(port_);
    cancel();
    message_ = "No answer from " + hostName_ + " port " + port +
               ".\nCheck that the other player is hosting and waiting for a player, and that UDP port " + port +
               " is open on the host's side: allowed by its firewall and forwarded by its router.";
  }
  return state_;
}

void OnlineConnector::accept() {
  if (state_ == State::setUpArrived) connection_.session->accept();
}

void OnlineConnector::cancel() {
  connection_.session.reset();
  connection_.link.reset();
  state_ = State::idle;
}

OnlineConnection OnlineConnector::take() {
  state_ = State::idle;
  return std::move(connection_);
}
