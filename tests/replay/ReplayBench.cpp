// What recording costs a frame (the recorder over the players' answers),
// how fast a recording replays headless, the size of a long recording, what
// ordering a full replays folder by end time costs after each match, and
// what a seek to the end of a ten-minute match costs in time and keyframes.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "app/ReplayFolder.h"
#include "board/Board.h"
#include "board/PieceQueue.h"
#include "engine/BuildId.h"
#include "match/MatchInput.h"
#include "match/ReplayFile.h"
#include "match/ReplayInput.h"
#include "match/ReplaySeeker.h"
#include "sim/SimCommand.h"
#include "sim/SimMatch.h"
#include "screens/LocalPlayers.h"
#include "tests/system/TempFolder.h"

namespace {

// Players whose keys change every few frames, as busy hands do.
class BusyPlayers : public MatchInput {
 public:
  bool escape(MatchScreen&) override { return false; }
  BoardInput boardInput(const Board& board) override {
    state_ = state_ * 1664525u + 1013904223u;
    BoardInput in;
    in.bits = static_cast<uint16_t>((frame_ / 7 + board.side()) & 0x0f);
    return in;
  }
  bool pause(MatchScreen&) override {
    ++frame_;
    return false;
  }

 private:
  uint32_t state_ = 1;
  uint32_t frame_ = 0;
};

void recordFrame(benchmark::State& state) {
  PieceQueue queue;
  Board left(queue, 0), right(queue, 1);
  MatchScreen screen;
  BusyPlayers players;
  Replay replay;
  RecordingInput recorder(players, replay);
  for (auto _ : state) {
    benchmark::DoNotOptimize(recorder.escape(screen));
    benchmark::DoNotOptimize(recorder.boardInput(left));
    benchmark::DoNotOptimize(recorder.boardInput(right));
    benchmark::DoNotOptimize(recorder.pause(screen));
  }
  state.counters["runs"] = static_cast<double>(replay.runs[0].size() + replay.runs[1].size());
}
BENCHMARK(recordFrame);

// A recorded computer match of each rule set, replayed: frames per second.
void replayMatch(benchmark::State& state) {
  SimCommand command;
  command.ruleSet = static_cast<RuleSet>(state.range(0));
  command.difficulty = 2;
  command.seed = 11;
  applySimSettings(command);
  SimTable table;
  Replay replay = simReplayHeader(command, 4, 7);
  LocalPlayers players(simRoundSeeds(command.seed, 0));
  RecordingInput recorder(players, replay);
  runSimMatch(table, command, 0, 4, 7, nullptr, recorder);
  int64_t frames = 0;
  for (auto _ : state) {
    ReplayInput input(replay);
    frames += playSimMatch(table, replayConfig(replay), 0, command.maxFrames, nullptr, input).frames;
    if (input.offTrack()) state.SkipWithError("the replay left its recording");
  }
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(replayMatch)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// A full folder of recordings of ten-minute two-player matches (runs of a
// few frames each side), listed and ordered as pruning, the menu's R and the
// replays screen as it opens do.
void listRecordings(benchmark::State& state) {
  const TempFolder folder;
  Replay replay;
  replay.buildId = BuildId();
  replay.frames = 36000;
  for (std::vector<ReplayRun>& runs : replay.runs)
    for (uint32_t i = 0; i < 3600; ++i) runs.push_back({10, BoardInput{static_cast<uint16_t>(i % 2)}});
  size_t bytes = 0;
  for (size_t n = 1; n <= kReplaysKept; ++n) {
    char name[64];
    std::snprintf(name, sizeof name, "/2026-06-01_12-00-00_%03zu.vsr", n);
    replay.endTime = 1780000000u + n;
    if (!saveReplay(replayFolder() + name, replay)) state.SkipWithError("cannot write the folder");
    bytes = encodeReplay(replay).size();
  }
  for (auto _ : state) benchmark::DoNotOptimize(recordingsIn(replayFolder()));
  state.counters["file bytes"] = static_cast<double>(bytes);
}
BENCHMARK(listRecordings)->Unit(benchmark::kMillisecond);

// A frame every 14 ms.
constexpr double kFramesPerMinute = 60.0 * 1000.0 / 14.0;

// Computer players on both sides who take every rematch until the match
// has run ten minutes.
class TenMinutes : public MatchInput {
 public:
  bool pause(MatchScreen&) override {
    ++frames_;
    return false;
  }
  RematchAnswer rematch(MatchScreen&) override {
    return frames_ < 10 * kFramesPerMinute ? RematchAnswer::rematch : RematchAnswer::end;
  }

 private:
  uint32_t frames_ = 0;
};

const Replay& tenMinuteMatch() {
  static const Replay replay = [] {
    SimCommand command;
    command.ruleSet = RuleSet::water;
    command.seed = 23;
    applySimSettings(command);
    SimTable table;
    Replay r = simReplayHeader(command, 4, 7);
    TenMinutes players;
    RecordingInput recorder(players, r);
    runSimMatch(table, command, 0, 4, 7, nullptr, recorder);
    return r;
  }();
  return replay;
}

// The first pass plays the whole match and leaves its keyframes.
void seekToEndFirst(benchmark::State& state) {
  const Replay& replay = tenMinuteMatch();
  MatchScreen screen;
  for (auto _ : state) {
    ReplayInput input(replay);
    SimTable table;
    ReplaySeeker seeker(replay, table.state(), input, screen);
    seeker.scan();
    state.counters["keyframe KiB/min"] =
        static_cast<double>(seeker.keyframeBytes()) / 1024.0 / (seeker.length() / kFramesPerMinute);
    state.counters["minutes"] = seeker.length() / kFramesPerMinute;
  }
}
BENCHMARK(seekToEndFirst)->Unit(benchmark::kMillisecond);

// Later seeks start from the keyframe before their target: the start, then
// the end.
void seekToEndAgain(benchmark::State& state) {
  const Replay& replay = tenMinuteMatch();
  MatchScreen screen;
  ReplayInput input(replay);
  SimTable table;
  ReplaySeeker seeker(replay, table.state(), input, screen);
  seeker.scan();
  for (auto _ : state) {
    seeker.seek(0);
    seeker.seek(seeker.length());
  }
  if (!seeker.ended()) state.SkipWithError("the seek fell short of the end");
  state.counters["minutes"] = seeker.length() / kFramesPerMinute;
}
BENCHMARK(seekToEndAgain)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
