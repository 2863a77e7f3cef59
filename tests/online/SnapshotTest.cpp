// Taking and putting back the match state: the frames after a restore are
// the frames after the capture, trace line for trace line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/Board.h"
#include "match/MatchFlow.h"
#include "sim/SimMatch.h"

namespace {

// Running frames of a computer-versus-computer match until the round ends.
std::vector<std::string> runFrames(MatchFlow& flow, SimTable& table, int frames) {
  std::vector<std::string> lines;
  for (int f = 0; f < frames; ++f) {
    flow.stepFrame();
    const bool over = flow.settleFrame();
    lines.push_back(traceLine(f, table.left(), table.right()) + " " +
                    std::to_string(matchChecksum(table.state())));
    if (over) break;
  }
  return lines;
}

}  // namespace

TEST(MatchSnapshot, RestoredMatchRunsTheSameFramesInEveryRuleSet) {
  for (int ruleSet = 0; ruleSet < 3; ++ruleSet) {
    SCOPED_TRACE("rule set " + std::to_string(ruleSet));
    SimCommand command;
    command.ruleSet = ruleSet;
    command.seed = 40 + static_cast<uint32_t>(ruleSet);
    applySimSettings(command);
    SimTable table;
    MatchScreen screen;
    MatchFlow flow(table.state(), screen, computerPlayers());
    MatchConfig config;
    config.mode = twoPlayers;
    config.rules = simRules(command);
    config.computerOnBothSides = true;
    flow.setUpMatch(config);
    flow.runRoundStart();
    runFrames(flow, table, 700);

    const MatchState snapshot = table.state();
    const std::vector<std::string> first = runFrames(flow, table, 500);
    // Something to undo: the pairs moved and the queue grew.
    ASSERT_NE(first.front(), first.back());
    table.state() = snapshot;
    const std::vector<std::string> second = runFrames(flow, table, 500);
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "frame " << i;
  }
}
