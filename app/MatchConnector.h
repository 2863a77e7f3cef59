// What the online dialog drives, whichever way the two players meet (a UDP
// port and an address, or a room code on a rendezvous server): steps until
// the match can start, the text the player reads at each step, and for the
// joiner the host's set-up to accept. The dialog shows message() and offers
// Start while state() is setUpArrived.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/KDatagramLink.h"
#include "engine/KPortMapper.h"
#include "online/RollbackSession.h"
#include "online/OnlineMatch.h"

// Who else the host serves while the match runs: a room's watchers.
class MatchAudience {
 public:
  virtual ~MatchAudience() = default;
  // Once a frame, before the match and during it.
  virtual void serve(int64_t nowMs) = 0;
  // Hears the match as it is confirmed.
  virtual MatchFollower& follower() = 0;
  // After the match: the watchers get what they still lack (for a short
  // while at most), then the room closes.
  virtual void finish() = 0;
};

struct OnlineConnection {
  // Watching: the link to the host only, no session. A host's room may
  // have an audience.
  bool watching = false;
  std::unique_ptr<MatchAudience> audience;
  std::unique_ptr<KDatagramLink> link;
  std::unique_ptr<RollbackSession> session;
  // The host's router forwards the link's port while the match lasts.
  std::unique_ptr<KPortMapper> portMapping;
};

class MatchConnector {
 public:
  enum class State {
    idle,          // nothing started, or given up (message() says why)
    waiting,       // host: for a player; joiner: for the host's answer
    setUpArrived,  // joiner: the host's set-up is shown, Start is offered
    connected,     // the match can start: take() the connection
  };

  virtual ~MatchConnector() = default;
  // Serves the links; call every few milliseconds while waiting.
  virtual State step(int64_t nowMs) = 0;
  // Joiner: plays the host's set-up.
  virtual void accept() = 0;
  virtual void cancel() = 0;
  virtual State state() const = 0;
  virtual const std::string& message() const = 0;
  virtual RollbackSession* session() = 0;
  virtual OnlineConnection take() = 0;
};

// A session the dialog opens: this side, the input delay, the rules
// version, and the joiner reading the host's set-up to start it by hand.
SessionSettings dialogSessionSettings(bool host, int inputDelay);
// "The host's match: ..." as the players read it.
std::string describeSetUp(const MatchSetUp& setUp);
// Why a session ended, for the player.
std::string sessionEndText(const RollbackSession& session);
