// Playing on from any moment of a recording: a player takes one side over,
// the computer the other, and the match goes on as a new recording that
// holds the old one's answers up to that moment and the takeover.
#pragma once

#include <cstdint>

#include "match/MatchState.h"
#include "match/Replay.h"
#include "match/ReplayInput.h"

// Hands the sides over as `takeover` says; done just before its frame runs.
void applyTakeover(MatchState& state, const ReplayTakeover& takeover);

// True when the side the computer would take had a player in the match
// standing as `state`: its strength is then the player's to choose.
bool takeoverNeedsLevel(const MatchState& state, int side);

// The recording of a match played on from `source` where `at` stands (the
// match standing as `state`): the source's set-up, its answers so far and
// its takeovers before, and the new one at the next running frame.
Replay playOnRecording(const Replay& source, const ReplayCursor& at, const MatchState& state, int side,
                       int32_t level);

// Records the match played on with `players` answering, and hands the
// sides over at the takeover's frame. A round's last frame, played but not
// yet counted where the recording was left, counts with its recorded inputs.
class PlayOnInput : public RecordingInput {
 public:
  PlayOnInput(MatchInput& players, Replay& recording, MatchState& state, const Replay& source,
              const ReplayCursor& at);

  bool escape(MatchScreen& screen) override;

 private:
  MatchState& state_;
};

// Plays a match on from where `state` stands, through a flow of its own
// that answers from `input`, which takes over the state's generator as it
// stands. Steps as MatchFlow does.
class PlayOnFlow {
 public:
  PlayOnFlow(MatchState& state, MatchScreen& screen, MatchInput& input);
  MatchFlow& flow() { return flow_; }

 private:
  MatchState keyframe_;
  MatchFlow flow_;
};
