// Recording a match as it is played, and playing a recording back through
// the same match flow.
#pragma once

#include <cstddef>
#include <cstdint>

#include "match/MatchFlow.h"
#include "match/MatchInput.h"
#include "match/Replay.h"

// The recording's header from the match's settings and this build; scenery, seeds and frames are filled
// in as the match runs.
Replay replayHeader(const MatchConfig& config);
// The match set-up a recording asks for.
MatchConfig replayConfig(const Replay& replay);

// Passes every answer of `players` on to the flow and writes it into
// `replay`.
class RecordingInput : public MatchInput {
 public:
  RecordingInput(MatchInput& players, Replay& replay) : players_(players), replay_(replay) {}

  bool escape(MatchScreen& screen) override;
  BoardInput boardInput(const Board& board) override;
  bool pause(MatchScreen& screen) override;
  RematchAnswer rematch(MatchScreen& screen) override;
  uint32_t roundSeed(const Board& board, int32_t round) override;

  // Once the match is over: the scenery it showed and the result.
  void finish(const MatchState& state);

 protected:
  MatchInput& players_;
  Replay& replay_;
  BoardInput frame_[2];
};

// Where a recording's answers stand: a plain value, so a snapshot of a
// match being watched takes it along.
struct ReplayCursor {
  uint32_t played = 0;
  size_t seed = 0;
  size_t event = 0;
  size_t run[2] = {0, 0};
  uint32_t runLeft[2] = {0, 0};
  bool off = false;
};

// Answers the flow from a recording. The match ends where the recording
// ends; a flow that asks for what the recording does not hold (another
// rule, another build) ends it at once and leaves offTrack() set.
class ReplayInput : public MatchInput {
 public:
  explicit ReplayInput(const Replay& replay) : replay_(replay) {}

  // The state of the match it answers for, where a recording's takeovers
  // hand the sides over. Without it such a recording goes off track there.
  void steer(MatchState& state) { state_ = &state; }

  bool escape(MatchScreen& screen) override;
  BoardInput boardInput(const Board& board) override;
  bool pause(MatchScreen& screen) override;
  RematchAnswer rematch(MatchScreen& screen) override;
  uint32_t roundSeed(const Board& board, int32_t round) override;

  uint32_t framesPlayed() const { return at_.played; }
  // True when the match did not follow the recording to its end.
  bool offTrack() const;

  const ReplayCursor& cursor() const { return at_; }
  void setCursor(const ReplayCursor& at) { at_ = at; }

 protected:
  // The next event of `kind` at `frame`, or null (events are in order).
  const ReplayEvent* eventAt(uint32_t frame, ReplayEventKind kind);

 private:
  const Replay& replay_;
  MatchState* state_ = nullptr;
  ReplayCursor at_;
};
