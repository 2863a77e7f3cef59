#include "sim/ReplayTrace.h"

#include <unistd.h>

#include <string>

#include "match/ReplayInput.h"
#include "match/ReplaySeeker.h"
#include "sim/SimMatch.h"

namespace {

class TraceScreen : public MatchScreen {
 public:
  explicit TraceScreen(FILE* trace) : trace_(trace) {}
  const ReplaySeeker* seeker = nullptr;

  void frameSettled(bool roundOver) override {
    if (!seeker || !trace_) return;
    const MatchState& state = seeker->state();
    const std::string line = traceLine(seeker->playedFrames() + 1, state.left, state.right);
    std::fputs(line.c_str(), trace_);
    std::fputc('\n', trace_);
    if (roundOver) traceRoundEnd(trace_, 0, state);
  }
  RematchAnswer askRematch() override { return RematchAnswer::end; }

 private:
  FILE* trace_;
};

}  // namespace

MatchResult traceReplayFrom(const Replay& replay, uint32_t from, FILE* trace, bool& offTrack) {
  ReplayInput input(replay);
  TraceScreen screen(trace);
  SimTable table;
  ReplaySeeker seeker(replay, table.state(), input, screen);
  screen.seeker = &seeker;
  seeker.seekPlayed(from > 0 ? from - 1 : 0);
  while (seeker.step()) {
  }
  offTrack = seeker.offTrack();
  const MatchState& state = seeker.state();
  MatchResult result;
  result.rounds = state.roundIndex + 1;
  result.frames = seeker.playedFrames();
  result.scores[0] = state.left.score;
  result.scores[1] = state.right.score;
  if (state.matchOver) result.winner = state.left.roundWins >= 2 ? 0 : 1;
  if (trace) traceMatchEnd(trace, 0, result, state);
  return result;
}

bool openStandardTrace(FILE* out, FILE* err, TraceFile& trace) {
  std::fflush(out);
  const int fd = dup(fileno(out));
  if (fd >= 0) trace.reset(fdopen(fd, "w"));
  if (trace) return true;
  if (fd >= 0) close(fd);
  std::fprintf(err, "vessa-sim: cannot write the trace to standard output\n");
  return false;
}
