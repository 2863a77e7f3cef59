/*
 * Plays one whole match between two computer opponents through MatchFlow and times each play frame
 * in this thread's processor time, while a MatchScreen counts frames, records chain statistics for
 * both Boards and ends the match at a frame limit. playTimedMatch stores the seed, match index and
 * difficulty in file-level variables that roundSeed reads, installs roundSeed as the Boards' round
 * seed source, then plays the match the requested number of times from one saved generator state.
 * Since each run replays the same frames, the lowest time seen for each frame index is kept and
 * summed into the average and slowest figures.
 */
#include "tests/cpu/MasterMatch.h"

#include <algorithm>
#include <ctime>
#include <vector>

#include "board/Board.h"
#include "cpu/SkillProfile.h"
#include "engine/KRandom.h"
#include "match/MatchFlow.h"
#include "match/MatchScreen.h"
#include "match/MatchValues.h"
#include "sim/SimMatch.h"

namespace {

// Processor time of this thread: a loaded machine does not lengthen it.
double threadMs() {
  timespec t{};
  // CLOCK_THREAD_CPUTIME_ID counts only time this thread runs; seconds and nanoseconds are
  // combined into milliseconds.
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Set by playTimedMatch before each match and read by roundSeed during it.
uint32_t runSeed = 0;
int32_t runMatch = 0;

int32_t runDifficulty = 0;

// Example: seed 3, match 1, round 2 on side 1 gives 3 + 100000 + 200 + 1 = 100204, so each match,
// round and side gets its own seed.
uint32_t roundSeed(const Board& board, int32_t round) {
  return runSeed + 100000u * static_cast<uint32_t>(runMatch) + 100u * static_cast<uint32_t>(round) +
         static_cast<uint32_t>(board.side());
}

class ChainWatch : public MatchScreen {
 public:
  ChainWatch(const Board* boards[2], int64_t maxFrames) : boards_{boards[0], boards[1]}, maxFrames_(maxFrames) {}

  // A chain value lower than the one last seen means the Board's chain has ended, so the previous
  // value is recorded as one chain.
  void frameSettled(bool) override {
    ++frames;
    for (int s = 0; s < 2; ++s) {
      const int32_t chain = boards_[s]->chain;
      if (chain < last_[s]) record(s);
      last_[s] = chain;
    }
  }
  // Always declining a rematch lets the match end once a side has won it.
  RematchAnswer askRematch() override { return RematchAnswer::end; }
  bool quitRequested() override { return frames >= maxFrames_; }
  // The closing animation and the countdown run inside the frame that ends
  // a round; no Board is steered there.
  void drawClosingFrame(float) override { roundEnded = true; }

  // Cleared by playOnce before each step, so a true value marks the step that ended a round.
  bool roundEnded = false;
  // Records chains still running when the match stops, which frameSettled would not see end.
  void finish() {
    for (int s = 0; s < 2; ++s) record(s);
  }

  int64_t frames = 0;
  ChainStats stats[2];

 private:
  void record(int s) {
    // A last value of 0 or less means no chain is running, so nothing is counted.
    if (last_[s] <= 0) return;
    stats[s].chains += 1;
    stats[s].steps += last_[s];
    stats[s].longest = std::max(stats[s].longest, last_[s]);
    last_[s] = 0;
  }

  const Board* boards_[2];
  int64_t maxFrames_;
  int32_t last_[2] = {0, 0};
};

}  // namespace

namespace {

// One run of the match; `frameMs` gets each timed frame's processor time.
TimedMatch playOnce(SimTable& table, int ruleSet, int32_t left, int32_t right, int64_t maxFrames,
                    std::vector<double>& frameMs) {
  const Board* boards[2] = {&table.left(), &table.right()};
  ChainWatch watch(boards, maxFrames);
  MatchFlow flow(table.state(), watch, computerPlayers());
  MatchConfig config;
  config.mode = twoPlayers;
  config.rules.ruleSet = static_cast<uint8_t>(ruleSet);
  config.rules.difficulty = runDifficulty;
  config.computerOnBothSides = true;
  config.opponents[0] = left;
  config.opponents[1] = right;
  flow.setUpMatch(config);

  TimedMatch result;
  frameMs.clear();
  while (table.state().matchOver == 0 && !watch.quitRequested()) {
    watch.roundEnded = false;
    // The phase is read before the step, so a frame that starts in play is timed even if it leaves
    // play.
    const bool running = table.state().phase == MatchPhase::play;
    const double start = threadMs();
    flow.step();
    const double ms = threadMs() - start;
    // Frames that end a round are left out because they include the closing animation and the
    // countdown.
    if (running && !watch.roundEnded) frameMs.push_back(ms);
  }
  watch.finish();
  result.frames = watch.frames;
  result.chains[0] = watch.stats[0];
  result.chains[1] = watch.stats[1];
  // A winner is only set when the match finished; the left side wins with two or more rounds,
  // otherwise the right.
  if (table.state().matchOver) result.winner = table.left().roundWins >= 2 ? 0 : 1;
  return result;
}

}  // namespace

TimedMatch playTimedMatch(SimTable& table, int ruleSet, int difficulty, int32_t left, int32_t right, uint32_t seed,
                          int32_t index, int64_t maxFrames, int runs) {
  runDifficulty = difficulty;
  // Only the first match of a sequence seeds the generator; later matches continue from the state
  // the one before left.
  if (index == 0) KRandom::Seed(seed);
  runSeed = seed;
  runMatch = index;
  Board::setRoundSeedSource(roundSeed);

  // The match replays frame for frame from the generator's state, so a frame
  // slowed by the rest of the machine is timed again in the next run.
  const KRandom generator = KRandom::Active();
  std::vector<double> fastest, frameMs;
  TimedMatch result;
  for (int run = 0; run < runs; ++run) {
    KRandom::Active() = generator;
    result = playOnce(table, ruleSet, left, right, maxFrames, frameMs);
    if (run == 0) fastest = frameMs;
    // Each frame keeps its lowest time over the runs, compared only up to the shorter list; the
    // first run fixes how many frames are timed.
    for (size_t i = 0; i < fastest.size() && i < frameMs.size(); ++i) fastest[i] = std::min(fastest[i], frameMs[i]);
  }
  result.timedFrames = static_cast<int64_t>(fastest.size());
  for (double ms : fastest) {
    result.totalMs += ms;
    result.slowestMs = std::max(result.slowestMs, ms);
  }
  return result;
}
