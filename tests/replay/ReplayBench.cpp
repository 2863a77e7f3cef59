// What recording costs a frame (the recorder over the players' answers),
// how fast a recording replays headless, and the size of a long recording.
#include <benchmark/benchmark.h>

#include "board/Board.h"
#include "board/PieceQueue.h"
#include "match/MatchInput.h"
#include "match/ReplayInput.h"
#include "sim/SimCommand.h"
#include "sim/SimMatch.h"
#include "screens/LocalPlayers.h"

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
  command.ruleSet = static_cast<int32_t>(state.range(0));
  command.difficulty = 2;
  command.seed = 11;
  applySimSettings(command);
  SimTable table;
  Replay replay = simReplayHeader(command, 4, 7);
  RecordingInput recorder(localPlayers(), replay);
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

}  // namespace

BENCHMARK_MAIN();
