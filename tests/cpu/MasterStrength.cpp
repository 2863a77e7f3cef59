// Master's strength, run by hand: seeded matches against opponent 10 in
// each rule set (Master on the left in half of them, on the right in the
// other half), the win rate with its 95% Wilson interval's lower bound, the
// chains each side fired, the processor time of a match frame (average and
// slowest, both Boards included), and Master against itself.
//
//   build/master_strength [--matches N] [--difficulty D] [--rule-set R] [--seed S]
//
// Exits 1 when a match ran into the frame guard without a winner.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "cpu/Opponents.h"
#include "sim/SimMatch.h"
#include "tests/cpu/MasterMatch.h"

namespace {

constexpr int32_t kLadderTop = 10;
constexpr int64_t kFrameGuard = 400000;

double wilsonLow(int wins, int n) {
  if (n == 0) return 0.0;
  const double z = 1.96, p = static_cast<double>(wins) / n;
  const double centre = p + z * z / (2.0 * n);
  const double spread = z * std::sqrt(p * (1.0 - p) / n + z * z / (4.0 * n * n));
  return (centre - spread) / (1.0 + z * z / n);
}

struct Tally {
  int wins = 0;
  int leftWins = 0;
  int matches = 0;
  int unfinished = 0;
  ChainStats master;
  ChainStats rival;
  int64_t frames = 0;
  int64_t timedFrames = 0;
  double totalMs = 0.0;
  double slowestMs = 0.0;
};

void add(ChainStats& to, const ChainStats& from) {
  to.chains += from.chains;
  to.steps += from.steps;
  if (from.longest > to.longest) to.longest = from.longest;
}

Tally play(SimTable& table, int ruleSet, int difficulty, int32_t rival, int matches, uint32_t seed) {
  Tally t;
  for (int m = 0; m < matches; ++m) {
    const int masterSide = m % 2;
    const int32_t left = masterSide == 0 ? kMasterOpponent : rival;
    const int32_t right = masterSide == 0 ? rival : kMasterOpponent;
    const TimedMatch r = playTimedMatch(table, ruleSet, difficulty, left, right, seed, m, kFrameGuard);
    t.matches += 1;
    t.frames += r.frames;
    t.timedFrames += r.timedFrames;
    t.totalMs += r.totalMs;
    if (r.slowestMs > t.slowestMs) t.slowestMs = r.slowestMs;
    if (r.winner < 0) t.unfinished += 1;
    if (r.winner == masterSide) t.wins += 1;
    if (r.winner == 0) t.leftWins += 1;
    add(t.master, r.chains[masterSide]);
    add(t.rival, r.chains[1 - masterSide]);
  }
  return t;
}

double average(const ChainStats& s) { return s.chains == 0 ? 0.0 : static_cast<double>(s.steps) / s.chains; }

}  // namespace

int main(int argc, char** argv) {
  int matches = 200;
  uint32_t seed = 1;
  std::vector<int> difficulties{2, 0};
  std::vector<int> ruleSets{0, 1, 2};
  for (int i = 1; i + 1 < argc; i += 2) {
    const int v = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--matches") == 0) matches = v > 0 ? v : 1;
    else if (std::strcmp(argv[i], "--difficulty") == 0) difficulties = {v};
    else if (std::strcmp(argv[i], "--rule-set") == 0) ruleSets = {v};
    else if (std::strcmp(argv[i], "--seed") == 0) seed = static_cast<uint32_t>(v);
  }
  SimTable table;
  int unfinished = 0;
  std::printf("%-9s %-5s %-7s %-6s %-7s %-7s %-22s %-22s\n", "rule set", "diff", "matches", "wins", "rate",
              "wilson", "Master chains avg/max", "opponent 10 avg/max");
  for (int d : difficulties) {
    for (int r : ruleSets) {
      const Tally t = play(table, r, d, kLadderTop, matches, seed);
      unfinished += t.unfinished;
      std::printf("%-9d %-5d %-7d %-6d %-7.3f %-7.3f %6.2f / %-13d %6.2f / %-13d (%lld frames, %.3f ms a frame, "
                  "slowest %.2f ms%s)\n",
                  r, d, t.matches, t.wins, static_cast<double>(t.wins) / t.matches, wilsonLow(t.wins, t.matches),
                  average(t.master), t.master.longest, average(t.rival), t.rival.longest,
                  static_cast<long long>(t.frames), t.timedFrames > 0 ? t.totalMs / t.timedFrames : 0.0,
                  t.slowestMs, t.unfinished ? ", some unfinished" : "");
      std::fflush(stdout);
    }
  }
  // Master against itself: both sides are dealt the same pairs.
  for (int r : ruleSets) {
    const Tally t = play(table, r, difficulties.front(), kMasterOpponent, matches / 4 > 0 ? matches / 4 : 1, seed);
    unfinished += t.unfinished;
    std::printf("Master vs Master, rule set %d, difficulty %d: left wins %d of %d\n", r, difficulties.front(),
                t.leftWins, t.matches);
  }
  return unfinished == 0 ? 0 : 1;
}
