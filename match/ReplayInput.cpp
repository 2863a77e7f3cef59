/*
 * Records a live match into a Replay and plays one back as match input. RecordingInput wraps
 * another input (`players_`) and copies each answer into the replay. It buffers each frame's Board
 * inputs and stores them as runs when the frame's pause check comes. ReplayInput answers from a
 * Replay through cursors (`at_`): seeds, events and runs are consumed strictly in order. Anything
 * asked that the recording cannot answer sets `off`, and offTrack also reports answers left
 * unused.
 */
#include "match/ReplayInput.h"

#include <algorithm>

#include "board/Board.h"
#include "match/RulesVersion.h"
#include "match/MatchValues.h"
#include "match/ReplayTakeover.h"

namespace {

// Run-length encoding: an input equal to the last run's extends it by one frame, anything else
// starts a 1-frame run.
void addFrame(std::vector<ReplayRun>& runs, BoardInput input) {
  if (!runs.empty() && runs.back().input == input) {
    ++runs.back().frames;
    return;
  }
  ReplayRun run;
  run.frames = 1;
  run.input = input;
  runs.push_back(run);
}

}  // namespace

// Only set-up values are filled in; scenery, seeds, inputs and results come in while the match
// runs and in finish.
Replay replayHeader(const MatchConfig& config) {
  Replay r;
  r.buildId = rulesVersion();
  r.ruleSet = config.rules.ruleSet;
  r.groupSize[0] = static_cast<uint8_t>(config.rules.minGroupRuleSet1);
  r.groupSize[1] = static_cast<uint8_t>(config.rules.minGroupRuleSet2);
  r.difficulty = static_cast<uint8_t>(config.rules.difficulty);
  r.mode = static_cast<uint8_t>(config.mode);
  r.computerOnBothSides = config.computerOnBothSides;
  r.water[0] = config.water[0];
  r.water[1] = config.water[1];
  return r;
}

MatchConfig replayConfig(const Replay& r) {
  MatchConfig config;
  config.mode = r.mode;
  config.rules.ruleSet = r.ruleSet;
  config.rules.minGroupRuleSet1 = r.groupSize[0];
  config.rules.minGroupRuleSet2 = r.groupSize[1];
  config.rules.difficulty = r.difficulty;
  config.scenery = r.scenery;
  config.computerOnBothSides = r.computerOnBothSides;
  config.water[0] = r.water[0];
  config.water[1] = r.water[1];
  // Without ownOpponents the config keeps its default opponents, which are the ladder's current
  // level.
  if (r.ownOpponents) {
    config.opponents[0] = r.opponents[0];
    config.opponents[1] = r.opponents[1];
  }
  return config;
}

bool RecordingInput::escape(MatchScreen& screen) {
  const bool end = players_.escape(screen);
  // frames counts completed frames, and escape is asked before the next one, so the event lands on
  // frames + 1.
  if (end) replay_.events.push_back({replay_.frames + 1, ReplayEventKind::escape, 0});
  // Both slots are cleared each frame, so a side whose boardInput is not asked records no input
  // held.
  frame_[0] = frame_[1] = BoardInput();
  return end;
}

BoardInput RecordingInput::boardInput(const Board& board) {
  const BoardInput input = players_.boardInput(board);
  // Any side number other than 0 is stored as the right side.
  frame_[board.side() == 0 ? 0 : 1] = input;
  return input;
}

bool RecordingInput::pause(MatchScreen& screen) {
  // The pause check ends a frame, so the frame is counted and both sides' inputs stored before
  // asking.
  ++replay_.frames;
  addFrame(replay_.runs[0], frame_[0]);
  addFrame(replay_.runs[1], frame_[1]);
  frame_[0] = frame_[1] = BoardInput();
  const bool paused = players_.pause(screen);
  if (paused) replay_.events.push_back({replay_.frames, ReplayEventKind::pause, 0});
  return paused;
}

RematchAnswer RecordingInput::rematch(MatchScreen& screen) {
  const RematchAnswer answer = players_.rematch(screen);
  // Every answer is recorded, an end as well as a rematch, so playback always finds the event.
  replay_.events.push_back({replay_.frames + 1, ReplayEventKind::rematch, static_cast<uint8_t>(answer)});
  return answer;
}

// Seeds are stored in the order they are asked, which is the order playback hands them back.
uint32_t RecordingInput::roundSeed(const Board& board, int32_t round) {
  const uint32_t seed = players_.roundSeed(board, round);
  replay_.seeds.push_back(seed);
  return seed;
}

void RecordingInput::finish(const MatchState& state) {
  replay_.scenery = static_cast<uint8_t>(state.sceneIndex);
  replay_.resultKnown = true;
  for (int side = 0; side < 2; ++side)
    replay_.roundWins[side] = static_cast<uint8_t>(std::clamp<int32_t>(state.board(side).roundWins, 0, kReplayMaxWins));
  replay_.lastLevel = std::clamp<int32_t>(state.levelNumber, 1, kReplayMaxLevel);
}

// Only the next unconsumed event is examined, so events must be asked for in recorded order or
// they stay unconsumed.
const ReplayEvent* ReplayInput::eventAt(uint32_t frame, ReplayEventKind kind) {
  if (at_.event >= replay_.events.size()) return nullptr;
  const ReplayEvent& e = replay_.events[at_.event];
  if (e.frame != frame || e.kind != kind) return nullptr;
  ++at_.event;
  return &e;
}

bool ReplayInput::escape(MatchScreen&) {
  for (const ReplayTakeover& t : replay_.takeovers) {
    // Takeovers are applied before the frame they name runs; at_.played + 1 is that frame.
    if (t.frame != at_.played + 1) continue;
    // Without a match state to change, a takeover cannot be carried out, so playback goes off
    // track.
    if (!state_) at_.off = true;
    else applyTakeover(*state_, t);
  }
  if (at_.off) return true;
  if (eventAt(at_.played + 1, ReplayEventKind::escape)) return true;
  // Playback stops after the last recorded frame even without an escape event.
  return at_.played >= replay_.frames;
}

BoardInput ReplayInput::boardInput(const Board& board) {
  const int side = board.side() == 0 ? 0 : 1;
  const std::vector<ReplayRun>& runs = replay_.runs[side];
  // The runs are exhausted: no input is held and playback is marked off track.
  if (at_.run[side] >= runs.size()) {
    at_.off = true;
    return BoardInput();
  }
  // The run is only read here; pause moves the cursor, so a side asked twice in a frame gets the
  // same input.
  return runs[at_.run[side]].input;
}

bool ReplayInput::pause(MatchScreen&) {
  ++at_.played;
  for (int side = 0; side < 2; ++side) {
    const std::vector<ReplayRun>& runs = replay_.runs[side];
    // runLeft counts the frames used from the current run; a 3-frame run moves to the next after
    // the third pause.
    if (at_.run[side] < runs.size() && ++at_.runLeft[side] >= runs[at_.run[side]].frames) {
      ++at_.run[side];
      at_.runLeft[side] = 0;
    }
  }
  // A pause event carries the frame it follows, which is the frame just counted.
  return eventAt(at_.played, ReplayEventKind::pause) != nullptr;
}

RematchAnswer ReplayInput::rematch(MatchScreen&) {
  const ReplayEvent* e = eventAt(at_.played + 1, ReplayEventKind::rematch);
  // A missing rematch event marks playback off track and answers end.
  if (!e) at_.off = true;
  return e && e->value == 0 ? RematchAnswer::rematch : RematchAnswer::end;
}

// Seeds are handed out in recorded order whatever the Board and round are.
uint32_t ReplayInput::roundSeed(const Board&, int32_t) {
  if (at_.seed >= replay_.seeds.size()) {
    at_.off = true;
    return 0;
  }
  return replay_.seeds[at_.seed++];
}

bool ReplayInput::offTrack() const {
  // Off track also covers a replay not used up: unplayed frames, unused seeds or unconsumed
  // events.
  return at_.off || at_.played != replay_.frames || at_.seed != replay_.seeds.size() || at_.event != replay_.events.size();
}
