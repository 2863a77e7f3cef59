// The connection the online dialog makes, without the dialog: hosting on a
// UDP port or joining an address, the handshake, and what the player reads
// at each step. The dialog shows message() and offers Start while
// state() is setUpArrived; tests drive it over loopback.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/KEnetLink.h"
#include "online/RollbackSession.h"

constexpr uint16_t kOnlinePort = 7345;

struct OnlineConnection {
  std::unique_ptr<KEnetLink> link;
  std::unique_ptr<RollbackSession> session;
};

class OnlineConnector {
 public:
  enum class State {
    idle,          // nothing started, or given up (message() says why)
    waiting,       // host: for a player; joiner: for the host's answer
    setUpArrived,  // joiner: the host's set-up is shown, Start is offered
    connected,     // the match can start: take() the connection
  };

  // A joiner that hears nothing from the host for this long gives up.
  static constexpr int64_t kJoinTimeoutMs = 10000;

  // Start hosting or joining; false (and idle) with message() saying why.
  bool host(uint16_t port, int inputDelay, const MatchSetUp& setUp, int64_t nowMs);
  bool join(const std::string& address, int inputDelay, int64_t nowMs);
  // Serves the link; call every few milliseconds while waiting.
  State step(int64_t nowMs);
  // Joiner: plays the host's set-up.
  void accept();
  void cancel();

  State state() const { return state_; }
  const std::string& message() const { return message_; }
  RollbackSession* session() { return connection_.session.get(); }
  OnlineConnection take();

 private:
  void open(bool host, int inputDelay, int64_t nowMs);
  std::string waitingForPlayer() const;

  OnlineConnection connection_;
  State state_ = State::idle;
  std::string message_;
  // What a fresh session needs when the host waits for the next player.
  SessionSettings settings_;
  MatchSetUp setUp_;
  uint16_t port_ = kOnlinePort;
  std::string hostName_;
  int64_t startedMs_ = 0;
  bool peerShown_ = false;
};

// "The host's match: ..." as the players read it.
std::string describeSetUp(const MatchSetUp& setUp);
