#include "match/ReplaySeeker.h"

#include <algorithm>

ReplaySeeker::ReplaySeeker(const Replay& replay, MatchState& state, ReplayInput& input, MatchScreen& screen)
    : replay_(replay),
      input_(input),
      screen_(screen),
      state_(state),
      shown_(state_, screen, input),
      quiet_(state_, silent_, input) {
  shown_.setUpMatch(replayConfig(replay));
  keyframes_.push_back({0, state_, input_.cursor(), false});
}

bool ReplaySeeker::play(MatchFlow& flow, MatchScreen& screen, bool* recordedPause) {
  if (ended_ || input_.escape(screen)) {
    ended_ = true;
    return false;
  }
  const int32_t round = state_.roundIndex;
  flow.matchFrame();
  const bool paused = input_.pause(screen);
  if (recordedPause) *recordedPause = paused;
  ended_ = state_.matchOver != 0;
  const uint32_t at = frame();
  if ((state_.roundIndex != round || ended_) && (roundEnds_.empty() || roundEnds_.back() < at))
    roundEnds_.push_back(at);
  if (at % kKeyframeInterval == 0 && keyframes_.back().frame < at)
    keyframes_.push_back({at, state_, input_.cursor(), ended_});
  return true;
}

bool ReplaySeeker::step(bool* recordedPause) {
  if (recordedPause) *recordedPause = false;
  return play(shown_, screen_, recordedPause);
}

void ReplaySeeker::restore(const Keyframe& keyframe) {
  state_ = keyframe.state;
  input_.setCursor(keyframe.cursor);
  ended_ = keyframe.ended;
}

void ReplaySeeker::seek(uint32_t target) {
  target = std::min(target, length());
  const int32_t level = state_.levelNumber;
  // The last keyframe at or before the target; from where the match stands
  // when that is nearer.
  const auto after = std::upper_bound(keyframes_.begin(), keyframes_.end(), target,
                                      [](uint32_t f, const Keyframe& k) { return f < k.frame; });
  const Keyframe& nearest = *(after - 1);
  if (frame() > target || frame() < nearest.frame) restore(nearest);
  while (frame() < target && play(quiet_, silent_, nullptr)) {
  }
  if (state_.levelNumber != level) screen_.loadFaces(state_.matchMode);
}

size_t ReplaySeeker::keyframeBytes() const {
  size_t bytes = keyframes_.capacity() * sizeof(Keyframe);
  for (const Keyframe& k : keyframes_) bytes += k.state.queue.count() * sizeof(FallingPair);
  return bytes;
}
