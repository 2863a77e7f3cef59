// One side of an online match over any packet link (ENet, ICE): the
// handshake a real frame at a time, then the whole match until it is
// decided or stopped. The headless tool plays its matches through this,
// whichever way the two machines found each other.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "online/OnlineMatch.h"
#include "online/RollbackSession.h"

class KDatagramLink;

class LinkedMatch {
 public:
  // `clock` gives milliseconds; `frameMs` is how long the handshake and
  // the farewell wait on the link per real frame.
  LinkedMatch(KDatagramLink& link, const SessionSettings& settings, int64_t (*clock)(), int frameMs);

  void setHostSetUp(const MatchSetUp& setUp) { session_.setHostSetUp(setUp); }
  // The handshake until both sides know each other and the set-up, the
  // session ends or `timeoutMs` passes; `idle` runs once a real frame
  // (other links to serve). False with the reason in failure().
  bool connect(int64_t timeoutMs, const std::function<void()>& idle = nullptr);
  const char* failure() const;

  // The whole match on `state` once connected. `trace` and `traceLine` as
  // OnlineMatch::setTrace; `follower` (may be null) hears every confirmed
  // frame. The last packets get a few real frames to leave. The match is
  // gone when this returns (its flow has handed the generator back); what
  // it left is below.
  void play(MatchState& state, MatchScreen& screen, OnlinePlayer& player, FILE* trace,
            std::function<std::string(int64_t)> traceLine, MatchFollower* follower);

  // After play().
  const Replay& replay() const { return replay_; }
  bool decided() const { return decided_; }
  int64_t framesConfirmed() const { return framesConfirmed_; }
  // Milliseconds from the set-up to the end.
  int64_t playedMs() const { return playedMs_; }

  RollbackSession& session() { return session_; }
  const RollbackSession& session() const { return session_; }

 private:
  KDatagramLink& link_;
  RollbackSession session_;
  int64_t (*clock_)();
  int frameMs_;
  Replay replay_;
  bool decided_ = false;
  int64_t framesConfirmed_ = 0;
  int64_t playedMs_ = 0;
};
