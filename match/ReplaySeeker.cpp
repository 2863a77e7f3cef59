/*
 * Drives a recording through two flows that share one match state: a shown flow on the real screen
 * for step(), and a quiet flow on a silent screen for seeks and scans. play() counts steps and
 * running frames, notes round ends and takes a keyframe every kKeyframeInterval steps. seekBy()
 * finds the nearest keyframe, restores it only when the current position cannot just play forward,
 * then plays quietly to the target.
 */
#include "match/ReplaySeeker.h"

#include <algorithm>

ReplaySeeker::ReplaySeeker(const Replay& replay, MatchState& state, ReplayInput& input, MatchScreen& screen)
    : replay_(replay),
      input_(input),
      screen_(screen),
      state_(state),
      shown_(state_, screen, input),
      quiet_(state_, silent_, input) {
  // The input is steered before any step, so takeovers in the recording land on this state.
  input_.steer(state_);
  shown_.setUpMatch(replayConfig(replay));
  // This step-0 keyframe means upper_bound in seekBy() never returns begin(), so after - 1 always
  // points at a keyframe.
  keyframes_.push_back({0, 0, state_, input_.cursor()});
}

bool ReplaySeeker::play(MatchFlow& flow) {
  if (ended()) return false;
  // The phase is read before the step: only a step that starts in play counts as a running frame.
  const bool running = state_.phase == MatchPhase::play;
  flow.step();
  ++steps_;
  length_ = std::max(length_, steps_);
  // A running frame leaves the match running or closing the round; Escape
  // ends it before the frame.
  if (running && !ended()) ++played_;
  // The back() check keeps a round end from being pushed twice when a seek plays steps that were
  // already played.
  if (running && state_.phase == MatchPhase::closing && (roundEnds_.empty() || roundEnds_.back() < steps_))
    roundEnds_.push_back(steps_);
  // The back().steps check skips keyframes already taken when steps are played again after a
  // restore, e.g. reaching step 1440 a second time adds nothing.
  if (steps_ % kKeyframeInterval == 0 && keyframes_.back().steps < steps_)
    keyframes_.push_back({steps_, played_, state_, input_.cursor()});
  return true;
}

bool ReplaySeeker::step() { return play(shown_); }

void ReplaySeeker::restore(const Keyframe& keyframe) {
  state_ = keyframe.state;
  input_.setCursor(keyframe.cursor);
  steps_ = keyframe.steps;
  played_ = keyframe.played;
}

template <typename Key>
void ReplaySeeker::seekBy(uint32_t target, Key key) {
  const int32_t level = state_.levelNumber;
  const auto after = std::upper_bound(keyframes_.begin(), keyframes_.end(), target,
                                      [&](uint32_t t, const Keyframe& k) { return t < key(k.steps, k.played); });
  const Keyframe& nearest = *(after - 1);
  const uint32_t here = key(steps_, played_);
  // Restores only when the target lies behind here, or here lies behind the nearest keyframe; e.g.
  // at step 800 with keyframes 0 and 720, seeking 1000 plays 200 steps on, while seeking 500
  // restores keyframe 0 and plays 500.
  if (here > target || here < key(nearest.steps, nearest.played)) restore(nearest);
  // Stops early at the match's end, so a target past the end lands on the last step.
  while (key(steps_, played_) < target && play(quiet_)) {
  }
  // Faces are reloaded only when the ladder level changed, because the quiet steps drew nothing on
  // the real screen.
  if (state_.levelNumber != level) screen_.loadFaces(state_.matchMode);
}

void ReplaySeeker::seek(uint32_t step) {
  seekBy(step, [](uint32_t steps, uint32_t) { return steps; });
}

void ReplaySeeker::seekPlayed(uint32_t frames) {
  seekBy(frames, [](uint32_t, uint32_t played) { return played; });
}

void ReplaySeeker::scan() {
  while (play(quiet_)) {
  }
  // After the full quiet pass, length_, roundEnds_ and every keyframe are known; seek(0) then
  // restores the first keyframe.
  seek(0);
}

size_t ReplaySeeker::keyframeBytes() const {
  size_t bytes = keyframes_.capacity() * sizeof(Keyframe);
  // The queue's pairs are counted apart from sizeof(Keyframe), by each keyframe's queue count.
  for (const Keyframe& k : keyframes_) bytes += k.state.queue.count() * sizeof(FallingPair);
  return bytes;
}
