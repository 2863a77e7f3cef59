/*
 * Replays a recording without a window, either tracing it from a chosen frame or playing it on
 * from a frame with one side taken over. Both wire a ReplayInput, a SimTable's state and a
 * TraceScreen into a ReplaySeeker, and the screen numbers settled frames and writes their lines.
 * Playing on steps plain playback to just before the takeover, then records a new match driven by
 * a seeded hand.
 */
#include "sim/ReplayTrace.h"

#include <unistd.h>

#include <string>

#include "match/ReplayInput.h"
#include "match/ReplaySeeker.h"
#include "match/ReplayTakeover.h"
#include "online/OnlinePlayer.h"
#include "sim/SimMatch.h"

namespace {

// Counts the running frames it is shown from `frame` on, and traces them.
class TraceScreen : public MatchScreen {
 public:
  TraceScreen(FILE* trace, const MatchState& state) : trace_(trace), state_(state) {}
  uint32_t frame = 0;
  int64_t maxFrames = 0;  // 0: no end

  void frameSettled(bool roundOver) override {
    ++frame;
    if (!trace_) return;
    const std::string line = traceLine(frame, state_.left, state_.right);
    std::fputs(line.c_str(), trace_);
    std::fputc('\n', trace_);
    if (roundOver) traceRoundEnd(trace_, 0, state_);
  }
  RematchAnswer askRematch() override { return RematchAnswer::end; }
  // A cap of 0 or below never asks to quit; otherwise the match stops once the counted frames
  // reach it.
  bool quitRequested() override { return maxFrames > 0 && frame >= maxFrames; }

 private:
  FILE* trace_;
  const MatchState& state_;
};

// The player of a match played on: a seeded hand on the side it took over.
class SeededPlayer : public MatchInput {
 public:
  // One seed feeds both the rounds' seeds and the hand, so a single input seed fixes the whole
  // played-on match.
  explicit SeededPlayer(uint32_t seed) : MatchInput(simRoundSeeds(seed, 0)), hand_(seed) {}
  BoardInput boardInput(const Board&) override { return hand_.read(); }

 private:
  SeededHand hand_;
};

MatchResult resultOf(const MatchState& state, uint32_t frames, FILE* trace) {
  MatchResult result;
  result.rounds = state.roundIndex + 1;
  result.frames = frames;
  result.scores[0] = state.left.score;
  result.scores[1] = state.right.score;
  // A winner is set only for a finished match: the left side when it has two or more round wins,
  // otherwise the right.
  if (state.matchOver) result.winner = state.left.roundWins >= 2 ? 0 : 1;
  if (trace) traceMatchEnd(trace, 0, result, state);
  return result;
}

}  // namespace

MatchResult traceReplayFrom(const Replay& replay, uint32_t from, FILE* trace, bool& offTrack) {
  ReplayInput input(replay);
  SimTable table;
  TraceScreen screen(trace, table.state());
  ReplaySeeker seeker(replay, table.state(), input, screen);
  // From 0 and 1 both seek to 0 played frames and from 5 seeks to 4; the counter then takes the
  // seeker's count, and since frameSettled raises it before writing, numbering goes on from there
  // with the next frame.
  seeker.seekPlayed(from > 0 ? from - 1 : 0);
  screen.frame = seeker.playedFrames();
  while (seeker.step()) {
  }
  offTrack = seeker.offTrack();
  return resultOf(seeker.state(), seeker.playedFrames(), trace);
}

bool playOnFrom(const Replay& replay, const PlayOnRequest& request, FILE* trace, Replay& recording,
                MatchResult& result, std::string& error) {
  ReplayInput input(replay);
  SimTable table;
  MatchState& state = table.state();
  TraceScreen screen(trace, state);
  ReplaySeeker seeker(replay, state, input, screen);
  // Straight playback up to the takeover, traced as the new match's start.
  const uint32_t before = request.from > 0 ? request.from - 1 : 0;
  // Stops at the frame before the takeover or when the recording runs out, which ended() then
  // tells apart.
  while (seeker.playedFrames() < before && seeker.step()) {
  }
  if (seeker.ended()) {
    error = "the recording ends after " + std::to_string(seeker.playedFrames()) + " frames, before frame " +
            std::to_string(request.from);
    return false;
  }
  // Level 0 means keeping the computer that played the other side, which a side played by a person
  // lacks.
  if (request.level == 0 && takeoverNeedsLevel(state, request.side)) {
    error = "a person played the other side: --level N chooses the computer that plays it on";
    return false;
  }
  recording = playOnRecording(replay, input.cursor(), state, request.side, request.level);
  SeededPlayer player(request.inputSeed);
  PlayOnInput recorder(player, recording, state, replay, input.cursor());
  PlayOnFlow playOn(state, screen, recorder);
  screen.maxFrames = request.maxFrames;
  playOn.flow().playMatch();
  recorder.finish(state);
  // The frame count comes from the new recording, not from the screen's counter.
  result = resultOf(state, recording.frames, trace);
  return true;
}

std::string takeoverText(const Replay& replay) {
  std::string text;
  for (const ReplayTakeover& t : replay.takeovers) {
    text += ", played on from frame " + std::to_string(t.frame) + (t.side == 0 ? " on the left" : " on the right");
    text += t.level != 0 ? " against computer " + std::to_string(t.level) : std::string(" against its computer");
  }
  return text;
}

// Flushes out first so its buffered text comes before the trace, and writes through a duplicate
// descriptor so closing the trace leaves out open; the duplicate is closed again when fdopen
// fails.
bool openStandardTrace(FILE* out, FILE* err, TraceFile& trace) {
  std::fflush(out);
  const int fd = dup(fileno(out));
  if (fd >= 0) trace.reset(fdopen(fd, "w"));
  if (trace) return true;
  if (fd >= 0) close(fd);
  std::fprintf(err, "vessa-sim: cannot write the trace to standard output\n");
  return false;
}
