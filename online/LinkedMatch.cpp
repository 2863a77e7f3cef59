/*
 * Wraps a packet link and a rollback session. connect() serves both until the handshake completes,
 * the session ends or the time runs out. play() runs an OnlineMatch to its end, keeps its replay
 * and results, then serves the link for a few more frames.
 */
#include "online/LinkedMatch.h"

#include "engine/KDatagramLink.h"

namespace {
// Real frames the link keeps moving after the match: the rematch vote or a
// goodbye still on its way.
constexpr int kFarewellFrames = 5;
}  // namespace

LinkedMatch::LinkedMatch(KDatagramLink& link, const SessionSettings& settings, int64_t (*clock)(), int frameMs)
    : link_(link), session_(link, settings), clock_(clock), frameMs_(frameMs) {}

bool LinkedMatch::connect(int64_t timeoutMs, const std::function<void()>& idle) {
  const int64_t start = clock_();
  // The loop ends on whichever comes first: connected, the session ended, or the timeout measured
  // on the given clock.
  while (!session_.connected() && session_.ended() == SessionEnd::none && clock_() - start < timeoutMs) {
    session_.service(clock_());
    link_.Service(frameMs_);
    if (idle) idle();
  }
  return session_.connected();
}

const char* LinkedMatch::failure() const {
  // When the session did not end, a failed handshake stopped on the timeout.
  return session_.ended() != SessionEnd::none ? sessionEndMessage(session_.ended()) : "no other player answered";
}

void LinkedMatch::play(MatchState& state, MatchScreen& screen, OnlinePlayer& player, FILE* trace,
                       std::function<std::string(int64_t)> traceLine, MatchFollower* follower) {
  OnlineMatch match(state, screen, session_, player, clock_);
  if (trace && traceLine) match.setTrace(trace, std::move(traceLine));
  match.setFollower(follower);
  const int64_t start = clock_();
  match.setUp();
  match.play();
  // The time covers set-up and play, not the farewell frames that follow.
  playedMs_ = clock_() - start;
  replay_ = match.replay();
  decided_ = match.decided();
  framesConfirmed_ = match.framesConfirmed();
  // Serves the link kFarewellFrames more times, so a rematch vote or goodbye still queued can
  // leave.
  for (int i = 0; i < kFarewellFrames; ++i) link_.Service(frameMs_);
}
