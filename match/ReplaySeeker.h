// Watching a recording from any of its frames: the match as it stood after
// that many frames, reached from the nearest snapshot of the match state
// taken on the way (a keyframe) and played on quietly from there, so the
// frames after a seek are those of playing the recording from its start.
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
  // Frames between keyframes (about ten seconds): a seek plays at most
  // this many frames.
  static constexpr uint32_t kKeyframeInterval = 720;

  // Sets the match up in `state` on `screen` (it shows the set-up and the
  // first countdown). `input` answers from `replay`; the flow hands it the
  // screen it runs on, `screen` or, while seeking, one that shows nothing.
  ReplaySeeker(const Replay& replay, MatchState& state, ReplayInput& input, MatchScreen& screen);

  // Match frames played, 0 after the set-up.
  uint32_t frame() const { return input_.framesPlayed(); }
  uint32_t length() const { return replay_.frames; }
  // No frame left: the recording ended, or left its track (offTrack()).
  bool ended() const { return ended_; }
  bool offTrack() const { return input_.offTrack(); }

  // Plays the next frame on the screen; false when there is none. The
  // recording paused after it when `recordedPause` comes back true.
  bool step(bool* recordedPause = nullptr);
  // The match after `frame` frames (at most length()); nothing is shown on
  // the way. The screen's faces follow the ladder level reached.
  void seek(uint32_t frame);

  const MatchState& state() const { return state_; }

  // Frames after which a round ended, in order, as far as the match was
  // played or sought.
  const std::vector<uint32_t>& roundEnds() const { return roundEnds_; }

  size_t keyframeCount() const { return keyframes_.size(); }
  // Memory the keyframes hold, their pairs included.
  size_t keyframeBytes() const;

 private:
  struct Keyframe {
    uint32_t frame;
    MatchState state;
    ReplayCursor cursor;
    bool ended;
  };

  bool play(MatchFlow& flow, MatchScreen& screen, bool* recordedPause);
  void restore(const Keyframe& keyframe);

  const Replay& replay_;
  ReplayInput& input_;
  MatchScreen& screen_;
  MatchScreen silent_;
  MatchState& state_;
  MatchFlow shown_;
  MatchFlow quiet_;
  std::vector<Keyframe> keyframes_;  // by frame, one for each interval reached
  std::vector<uint32_t> roundEnds_;
  bool ended_ = false;
};
