// Watching a recording from any moment: the match as it stood after that
// many steps of its flow (countdowns, running frames, closings, questions),
// reached from the nearest snapshot of the match state taken on the way (a
// keyframe) and played on quietly from there, so the frames after a seek
// are those of playing the recording from its start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "match/MatchFlow.h"
#include "match/MatchState.h"
#include "match/Replay.h"
#include "match/ReplayInput.h"

class ReplaySeeker {
 public:
  // Steps between keyframes (about ten seconds): a seek plays at most this
  // many steps.
  static constexpr uint32_t kKeyframeInterval = 720;

  // Sets the match up in `state` on `screen`; the first round's countdown
  // is the first step. `input` answers from `replay`; the flow hands it the
  // screen it runs on, `screen` or, while seeking, one that shows nothing.
  ReplaySeeker(const Replay& replay, MatchState& state, ReplayInput& input, MatchScreen& screen);

  // Steps taken since the set-up.
  uint32_t frame() const { return steps_; }
  // Running frames played (the recording's own count of frames).
  uint32_t playedFrames() const { return played_; }
  // Steps of the whole recording once it was played or sought to its end
  // (scan() does), else the most steps reached so far.
  uint32_t length() const { return length_; }
  bool ended() const { return state_.phase == MatchPhase::over; }
  // True when the match did not follow the recording to its end.
  bool offTrack() const { return input_.offTrack(); }

  // Plays the recording quietly to its end and goes back to the start:
  // length(), every round's end and a keyframe every interval known.
  void scan();
  // Plays the next step on the screen; false when the match is over.
  bool step();
  // The match after `step` steps (at most the end); nothing is shown on
  // the way. The screen's faces follow the ladder level reached.
  void seek(uint32_t step);
  // The match just after its running frame `frames` (0: after the set-up).
  void seekPlayed(uint32_t frames);

  const MatchState& state() const { return state_; }

  // Steps after which a round's last running frame was played, in order,
  // as far as the match was played or sought.
  const std::vector<uint32_t>& roundEnds() const { return roundEnds_; }

  size_t keyframeCount() const { return keyframes_.size(); }
  // Memory the keyframes hold, their pairs included.
  size_t keyframeBytes() const;

 private:
  struct Keyframe {
    uint32_t steps;
    uint32_t played;
    MatchState state;
    ReplayCursor cursor;
  };

  bool play(MatchFlow& flow);
  void restore(const Keyframe& keyframe);
  // Quietly on from the keyframe before (key, where) when that is nearer.
  template <typename Key>
  void seekBy(uint32_t target, Key key);

  const Replay& replay_;
  ReplayInput& input_;
  MatchScreen& screen_;
  MatchScreen silent_;
  MatchState& state_;
  MatchFlow shown_;
  MatchFlow quiet_;
  std::vector<Keyframe> keyframes_;  // by step, one for each interval reached
  std::vector<uint32_t> roundEnds_;
  uint32_t steps_ = 0;
  uint32_t played_ = 0;
  uint32_t length_ = 0;
};
