// Two rollback sessions joined by an in-memory link, driven one real frame
// at a time with seeded random inputs on both sides.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/KMemoryLink.h"
#include "online/OnlinePlayer.h"
#include "online/RollbackSession.h"

struct LinkedPeers {
  // Milliseconds one real frame lasts, for the sessions' silence check.
  static constexpr int64_t kFrameMs = 16;

  LinkedPeers(const KLinkRules& hostToJoiner, const KLinkRules& joinerToHost, const SessionSettings& settings,
              uint32_t inputSeed)
      : net(hostToJoiner, joinerToHost), hands{SeededHand(inputSeed), SeededHand(inputSeed + 7919)} {
    for (int side = 0; side < 2; ++side) {
      SessionSettings s = settings;
      s.side = side;
      sessions[side] = std::make_unique<RollbackSession>(net.End(side), s);
    }
  }

  // Handshake, then both sides enter the match: true once both know the
  // other is in.
  bool connect(const MatchSetUp& setUp, int maxFrames = 400) {
    sessions[0]->setHostSetUp(setUp);
    for (int i = 0; i < maxFrames; ++i) {
      step([](int, RollbackSession& s, int64_t now) {
        if (s.connected()) s.enterMatch(now);
        s.service(now);
      });
      if (sessions[0]->started() && sessions[1]->started()) return true;
    }
    return false;
  }

  // One real frame on both sides (alternating who goes first).
  void step(const std::function<void(int, RollbackSession&, int64_t)>& each) {
    net.Tick();
    const int64_t now = net.Now() * kFrameMs;
    const int first = static_cast<int>(net.Now() & 1);
    each(first, *sessions[first], now);
    each(1 - first, *sessions[1 - first], now);
  }

  void tickBoth() {
    step([this](int side, RollbackSession& s, int64_t now) {
      if (s.tick([this, side] { return hands[side].read().bits; }, now)) waitStreak[side] = 0;
      else if (s.waiting()) longestWait[side] = std::max(longestWait[side], ++waitStreak[side]);
    });
  }

  KMemoryNet net;
  SeededHand hands[2];
  std::unique_ptr<RollbackSession> sessions[2];
  int waitStreak[2] = {0, 0};
  int longestWait[2] = {0, 0};
};
