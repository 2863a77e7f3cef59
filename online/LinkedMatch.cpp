#include "online/LinkedMatch.h"

#include "engine/KDatagramLink.h"

namespace {
// Real frames the link keeps moving after the match: the rematch vote or a
// goodbye still on its way.
constexpr int kFarewellFrames = 5;
const Replay kNoReplay;
}  // namespace

LinkedMatch::LinkedMatch(KDatagramLink& link, const SessionSettings& settings, int64_t (*clock)(), int frameMs)
    : link_(link), session_(link, settings), clock_(clock), frameMs_(frameMs) {}

LinkedMatch::~LinkedMatch() = default;

bool LinkedMatch::connect(int64_t timeoutMs, const std::function<void()>& idle) {
  const int64_t start = clock_();
  while (!session_.connected() && session_.ended() == SessionEnd::none && clock_() - start < timeoutMs) {
    session_.service(clock_());
    link_.Service(frameMs_);
    if (idle) idle();
  }
  return session_.connected();
}

const char* LinkedMatch::failure() const {
  return session_.ended() != SessionEnd::none ? sessionEndMessage(session_.ended()) : "no other player answered";
}

void LinkedMatch::play(MatchState& state, MatchScreen& screen, OnlinePlayer& player, FILE* trace,
                       std::function<std::string(int64_t)> traceLine, MatchFollower* follower) {
  match_ = std::make_unique<OnlineMatch>(state, screen, session_, player, clock_);
  if (trace && traceLine) match_->setTrace(trace, std::move(traceLine));
  match_->setFollower(follower);
  const int64_t start = clock_();
  match_->setUp();
  match_->play();
  playedMs_ = clock_() - start;
  for (int i = 0; i < kFarewellFrames; ++i) link_.Service(frameMs_);
}

const Replay& LinkedMatch::replay() const { return match_ ? match_->replay() : kNoReplay; }
bool LinkedMatch::decided() const { return match_ && match_->decided(); }
int64_t LinkedMatch::framesConfirmed() const { return match_ ? match_->framesConfirmed() : 0; }
