/*
 * Builds and runs a play-on. playOnRecording cuts a source recording back to a cursor and appends
 * one takeover. PlayOnInput records the continued match and hands the sides over in escape() when
 * the takeover's frame comes. PlayOnFlow runs a MatchFlow on a copy of the state it was given.
 * applyTakeover marks one board human and the other computer and, with a nonzero level, sets the
 * computer's strength.
 */
#include "match/ReplayTakeover.h"

#include <algorithm>

#include "board/Board.h"

namespace {

constexpr uint8_t kHuman = 1;
constexpr uint8_t kComputer = 0;

// The first `frames` frames of `runs`.
std::vector<ReplayRun> firstFrames(const std::vector<ReplayRun>& runs, uint32_t frames) {
  std::vector<ReplayRun> out;
  for (const ReplayRun& run : runs) {
    // Stops once the budget is spent, so later runs are dropped; e.g. runs of 5 and 10 frames cut
    // at 8 give runs of 5 and 3.
    if (frames == 0) break;
    out.push_back(run);
    out.back().frames = std::min(run.frames, frames);
    frames -= out.back().frames;
  }
  return out;
}

}  // namespace

void applyTakeover(MatchState& state, const ReplayTakeover& takeover) {
  // Any nonzero side counts as side 1, making side 0 the computer.
  const int computer = takeover.side == 0 ? 1 : 0;
  state.board(takeover.side).setControlMode(kHuman);
  state.board(computer).setControlMode(kComputer);
  // Level 0 leaves the computer's strength as it stood.
  if (takeover.level == 0) return;
  // Kept through the ladder's next opponents as well.
  state.opponents[computer] = takeover.level;
  state.board(computer).cpu.skill.opponent = takeover.level;
}

bool takeoverNeedsLevel(const MatchState& state, int side) {
  // The computer takes the other board, so a level is needed when that board was human.
  return state.board(side == 0 ? 1 : 0).controlMode == kHuman;
}

Replay playOnRecording(const Replay& source, const ReplayCursor& at, const MatchState& state, int side,
                       int32_t level) {
  Replay r = source;
  // The new recording carries the current version, not the source's.
  r.version = kReplayVersion;
  r.frames = at.played;
  // min keeps a cursor standing past the source's end from growing the lists.
  r.seeds.resize(std::min(at.seed, source.seeds.size()));
  r.events.resize(std::min(at.event, source.events.size()));
  for (int s = 0; s < 2; ++s) r.runs[s] = firstFrames(source.runs[s], at.played);
  r.endTime = 0;
  r.resultKnown = false;
  // A round's last frame is played before its pause is counted: the next
  // running frame then comes one later.
  ReplayTakeover takeover;
  // E.g. a cursor at 300 played frames takes over at frame 301, or at 302 when a pause is due.
  takeover.frame = at.played + (state.pauseDue ? 2 : 1);
  takeover.side = static_cast<uint8_t>(side == 0 ? 0 : 1);
  takeover.level = level;
  // Source takeovers at or after the new frame are dropped, so none follows the appended one.
  r.takeovers.erase(std::remove_if(r.takeovers.begin(), r.takeovers.end(),
                                   [&](const ReplayTakeover& t) { return t.frame >= takeover.frame; }),
                    r.takeovers.end());
  r.takeovers.push_back(takeover);
  return r;
}

PlayOnInput::PlayOnInput(MatchInput& players, Replay& recording, MatchState& state, const Replay& source,
                         const ReplayCursor& at)
    : RecordingInput(players, recording), state_(state) {
  // Each side's frame_ starts from the run the cursor stands in; a side whose run index is past
  // its runs keeps the default input.
  for (int side = 0; side < 2; ++side)
    if (at.run[side] < source.runs[side].size()) frame_[side] = source.runs[side][at.run[side]].input;
}

bool PlayOnInput::escape(MatchScreen& screen) {
  // replay_.frames + 1 is the frame about to run, so the takeover is applied before RecordingInput
  // records that frame.
  for (const ReplayTakeover& t : replay_.takeovers)
    if (t.frame == replay_.frames + 1) applyTakeover(state_, t);
  return RecordingInput::escape(screen);
}

PlayOnFlow::PlayOnFlow(MatchState& state, MatchScreen& screen, MatchInput& input)
    : keyframe_(state), flow_(state, screen, input) {
  // Puts the copy of the state, taken before the flow was built, back into the flow's state.
  flow_.state() = keyframe_;
}
