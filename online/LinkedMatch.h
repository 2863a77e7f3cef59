// One side of an online match over any packet link (ENet, ICE): the
// handshake a real frame at a time, then the whole match until it is
// decided or stopped. The headless tool plays its matches through this,
// whichever way the two machines found each other.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "online/OnlineMatch.h"
#include "online/RollbackSession.h"

class KDatagramLink;

class LinkedMatch {
 public:
  // `clock` gives milliseconds; `frameMs` is how long the handshake and
  // the farewell wait on the link per real frame.
  LinkedMatch(KDatagramLink& link, const SessionSettings& settings, int64_t (*clock)(), int frameMs);
  ~LinkedMatch();

  void setHostSetUp(const MatchSetUp& setUp) { session_.setHostSetUp(setUp); }
  // The handshake until both sides know each other and the set-up, the
  // session ends or `timeoutMs` passes; `idle` runs once a real frame
  // (other links to serve). False with the reason in failure().
  bool connect(int64_t timeoutMs, const std::function<void()>& idle = nullptr);
  const char* failure() const;

  // The whole match on `state` once connected. `trace` and `traceLine` as
  // OnlineMatch::setTrace; `follower` (may be null) hears every confirmed
  // frame. The last packets get a few real frames to leave.
  void play(MatchState& state, MatchScreen& screen, OnlinePlayer& player, FILE* trace,
            std::function<std::string(int64_t)> traceLine, MatchFollower* follower);

  // After play().
  const Replay& replay() const;
  bool decided() const;
  int64_t framesConfirmed() const;
  // Milliseconds from the set-up to the end.
  int64_t playedMs() const { return playedMs_; }

  RollbackSession& session() { return session_; }
  const RollbackSession& session() const { return session_; }

 private:
  KDatagramLink& link_;
  RollbackSession session_;
  int64_t (*clock_)();
  int frameMs_;
  std::unique_ptr<OnlineMatch> match_;
  int64_t playedMs_ = 0;
};
