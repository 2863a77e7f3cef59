/*
 * Drives one host or join attempt: a link, a rollback session over it, and steps driven by the
 * caller's clock until connected, with message_ rewritten for the player at each step. Both host
 * and join cancel any earlier attempt first. take hands the link and session out once connected
 * and leaves the connector idle.
 */
#include "app/OnlineConnector.h"


bool OnlineConnector::host(uint16_t port, int inputDelay, const MatchSetUp& setUp, int64_t nowMs) {
  // Any earlier link and session go first; on failure the state stays idle from cancel().
  cancel();
  link_ = KEnetLink::Listen(port, kMaxPacketBytes, message_);
  if (!link_) return false;
  port_ = port;
  setUp_ = setUp;
  open(true, inputDelay, nowMs);
  message_ = waitingForPlayer();
  return true;
}

bool OnlineConnector::join(const std::string& address, int inputDelay, int64_t nowMs) {
  cancel();
  // When the address has no port, kOnlinePort is used.
  if (!KEnetLink::ParseAddress(address, kOnlinePort, hostName_, port_)) {
    message_ = "Join: a host name or address, optionally with :PORT.";
    return false;
  }
  link_ = KEnetLink::Connect(hostName_, port_, kMaxPacketBytes, message_);
  if (!link_) return false;
  open(false, inputDelay, nowMs);
  message_ = "Connecting to " + hostName_ + " port " + std::to_string(port_) + "...";
  return true;
}

void OnlineConnector::open(bool host, int inputDelay, int64_t nowMs) {
  // A fresh session is made each time, so a host that reopens after losing a peer starts clean
  // while keeping its port, set-up and settings.
  settings_ = dialogSessionSettings(host, inputDelay);
  session_ = std::make_unique<RollbackSession>(*link_, settings_);
  if (host) session_->setHostSetUp(setUp_);
  state_ = State::waiting;
  startedMs_ = nowMs;
  peerShown_ = false;
}

std::string OnlineConnector::waitingForPlayer() const {
  const std::string port = std::to_string(port_);
  std::string addresses;
  for (const std::string& a : KEnetLink::LocalAddresses()) addresses += (addresses.empty() ? "" : ", ") + a;
  if (addresses.empty()) addresses = "127.0.0.1 (this machine only)";
  // The port is added only when it is not the default: port 7400 gives " (with :7400)".
  return "Waiting for a player on UDP port " + port + "...\nThe other player joins one of: " + addresses +
         (port_ == kOnlinePort ? "" : " (with :" + port + ")") +
         "\nFrom another network: your public address, with UDP port " + port +
         " forwarded to this machine by your router.";
}

OnlineConnector::State OnlineConnector::step(int64_t nowMs) {
  // Idle and connected have nothing to service, so step returns without touching the session.
  if (state_ == State::idle || state_ == State::connected) return state_;
  RollbackSession& session = *session_;
  const bool host = session.side() == 0;
  session.service(nowMs);
  if (session.ended() != SessionEnd::none) {
    const std::string why = sessionEndText(session);
    if (host) {
      // The host goes on waiting for the next player.
      link_->DropPeer();
      open(true, settings_.inputDelay, nowMs);
      message_ = why + "\n" + waitingForPlayer();
      return state_;
    }
    // A joiner's attempt ends here; the message is set after cancel because cancel does not change
    // it.
    cancel();
    message_ = why;
    return state_;
  }
  if (session.connected()) {
    state_ = State::connected;
    return state_;
  }
  if (host) {
    // peerShown_ makes the join message appear once per opened session.
    if (session.peerSaidHello() && !peerShown_) {
      peerShown_ = true;
      message_ = link_->PeerAddress() + " has joined and reads your set-up:\n" + describeSetUp(setUp_);
    }
  } else if (session.setUpArrived()) {
    // The state moves to setUpArrived only once; later steps leave the message as it is until the
    // session connects or ends.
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
  // Ignored in every other state.
  if (state_ == State::setUpArrived) session_->accept();
}

void OnlineConnector::cancel() {
  session_.reset();
  link_.reset();
  state_ = State::idle;
}

OnlineConnection OnlineConnector::take() {
  // After take the connector owns nothing, and a later step returns idle.
  state_ = State::idle;
  OnlineConnection connection;
  connection.link = std::move(link_);
  connection.session = std::move(session_);
  return connection;
}
