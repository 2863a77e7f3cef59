/*
 * Tests the computer player on two computer Boards that share one PieceQueue: loading the skill at
 * round start, the placement search and choice, the commands it issues from a built plan, its
 * blunders, its recovery when a move is refused, a search again on a phase change, and replaying a
 * match from the same seed. Most tests put a chosen pair and grid in the right Board's hands with
 * givePair and then call the CpuPlayer's steps (search, choose, issueCommand, nextCommand)
 * directly, setting its flags by hand where the test needs a state part way through a turn.
 * KRandom is seeded wherever a test compares against a draw.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/Board.h"
#include "board/GridText.h"
#include "cpu/CpuPlayer.h"
#include "cpu/LevelTable.h"
#include "engine/KRandom.h"
#include "settings/Prefs.h"

namespace {

// The seed depends on the side only, so the two Boards play different pieces while every round
// replays the same ones.
uint32_t fixedSeed(const Board& b, int32_t) { return 4321u + static_cast<uint32_t>(b.side()); }

std::string withEmptyRowsAbove(const std::vector<std::string>& bottom) {
  std::string text;
  // Bottom rows are padded to kRows with empty rows above them; a bottom of kRows or more rows
  // adds no padding.
  for (size_t i = bottom.size(); i < static_cast<size_t>(kRows); ++i) text += "......\n";
  for (const std::string& row : bottom) text += row + "\n";
  return text;
}

class CpuPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Opponent 1 is the default for every test; tests that need no blunders or no keep test raise
    // it to 10.
    left.cpu.skill.opponent = right.cpu.skill.opponent = 1;
    buildLevelTable(table);
  }

  // A match of two computer Boards in one rule set, as the match sets it up.
  void startMatch(RuleSet ruleSet, int32_t difficulty = 0) {
    // Clearing the shared queue makes both Boards start drawing from the same fresh sequence.
    queue.clear();
    for (Board* b : {&left, &right}) {
      b->setRuleSet(ruleSet);
      b->difficulty = difficulty;
      // reset and startRound come before setWaterSetting, which is why
      // StartRoundLoadsTheSkillAndWaits still sees the water target copied as 50.
      b->reset();
      b->startRound(table, fixedSeed(*b, 0));
      b->setWaterSetting(0.0f);
      b->setControlMode(0);
    }
  }

  // Puts a pair in the right Board's hands, as spawn would.
  void givePair(char a, char b, const std::vector<std::string>& bottom = {}) {
    Board& board = right;
    ASSERT_TRUE(gridFromText(withEmptyRowsAbove(bottom), board.ruleSet, board.grid));
    ASSERT_TRUE(cellFromChar(a, board.ruleSet, board.pair.halves[0]));
    ASSERT_TRUE(cellFromChar(b, board.ruleSet, board.pair.halves[1]));
    // The pair stands upright at x 120 with no slide left, the spot that placement 14 names in
    // FinishedPlanDropsOrHoldsTheDrop.
    board.pair.x0 = board.pair.slideTargetX = 120.0f;
    board.pair.y0 = 0.0f;
    board.pair.slideLeft = 0.0f;
    board.pair.orientation = 1;
    board.pair.turnStep = 0;
    board.placeSecondHalf();
    // onNewPair comes last, once the grid and both halves are in place.
    board.cpu.onNewPair();
  }

  // Both Boards' control and update, as the match loop runs them.
  void frame() {
    // Both Boards take their control before either updates, and the left Board updates first.
    left.control(BoardInput());
    right.control(BoardInput());
    left.update(right);
    right.update(left);
  }

  // The queue is declared before the Boards because each Board is built with a reference to it,
  // and members are built in declaration order.
  PieceQueue queue;
  Board left{queue, 0};
  Board right{queue, 1};
  LevelTable table;
};

TEST_F(CpuPlayerTest, StartRoundLoadsTheSkillAndWaits) {
  startMatch(RuleSet::groups, 1);
  CpuPlayer& cpu = right.cpu;
  // Difficulty 1 loads a skill record whose ramp lasts 14400 frames; no search or choice has been
  // made yet and the start countdown is drawn between 1 and 499.
  EXPECT_EQ(cpu.skill.record.rampFrames, 14400);
  EXPECT_EQ(cpu.searchDone, 0);
  EXPECT_EQ(cpu.chosen, kNoPlacement);
  EXPECT_EQ(cpu.waterTargetCopy, 50.0f);  // copied before the match sets the water
  EXPECT_GE(cpu.countdown, 1);
  EXPECT_LT(cpu.countdown, 500);
}

TEST_F(CpuPlayerTest, PairsOfOneColourSkipTheMirroredPlacements) {
  startMatch(RuleSet::groups);
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    KRandom::Seed(seed);
    givePair('m', 'm', {"k.l.n.", "lknlkn"});
    CpuPlayer& cpu = right.cpu;
    cpu.search();
    // A pair of one colour is the same either way round, so every placement below
    // kFirstUprightPlacement is left invalid by the search.
    for (int p = 0; p < kFirstUprightPlacement; ++p) ASSERT_EQ(cpu.scores[p].valid, 0) << p;
    cpu.choose();
    EXPECT_GE(cpu.chosen, kFirstUprightPlacement);
    // choose marks the placement it takes invalid and keeps its score in chosenScore, so a later
    // choose can take the next candidate.
    EXPECT_EQ(cpu.scores[cpu.chosen].valid, 0);  // taken off the candidates
    EXPECT_EQ(cpu.chosenScore.valid, 1);
  }
}

TEST_F(CpuPlayerTest, ChoiceFollowsTheComparisonWhenNeverKeeping) {
  startMatch(RuleSet::groups);
  // Opponent 10 makes the keep test pass 1 time in 1000, so choose almost always follows better.
  left.cpu.skill.opponent = right.cpu.skill.opponent = 10;  // keep test: 1 in 1000
  left.minGroupRuleSet2 = right.minGroupRuleSet2 = 4;
  KRandom::Seed(3);
  givePair('k', 'm', {"l.....", "kkk..."});
  right.cpu.skill.recompute();
  right.cpu.search();
  right.cpu.choose();
  EXPECT_EQ(right.cpu.chosenScore.chainScore, 4);
  // Giving up takes the next candidate without a new search.
  const uint8_t first = right.cpu.chosen;
  // With choiceMade cleared, choose runs again on the same scores and, since the first pick is now
  // invalid, returns another placement.
  right.cpu.choiceMade = 0;
  right.cpu.choose();
  EXPECT_NE(right.cpu.chosen, first);
}

TEST_F(CpuPlayerTest, NothingFitsPicksAnyPlacement) {
  startMatch(RuleSet::groups);
  std::vector<std::string> full;
  // Rows of five kinds in turn fill the grid, so no placement fits and every score is invalid.
  for (int r = 0; r < kRows; ++r) full.push_back(r % 2 ? "klmnok" : "lmnokl");
  givePair('k', 'l', full);
  CpuPlayer& cpu = right.cpu;
  KRandom::Seed(99);
  KRandom::Next();  // the keep test after the search
  // Reseeding to 99 and drawing once for the keep test gives the draw that picks the placement, so
  // the chosen index must equal this one.
  const int expected = KRandom::Next() % kPlacements;
  KRandom::Seed(99);
  cpu.search();
  cpu.choose();
  EXPECT_EQ(cpu.chosen, expected);
  EXPECT_EQ(cpu.chosenScore.valid, 0);
}

TEST_F(CpuPlayerTest, FinishedPlanDropsOrHoldsTheDrop) {
  startMatch(RuleSet::groups);
  givePair('k', 'l');
  CpuPlayer& cpu = right.cpu;
  cpu.skill.current.blunderRange = 0;
  cpu.skill.current.holdDropRange = 0;
  cpu.skill.current.turnFirstRange = 0;
  cpu.choiceMade = 1;
  cpu.chosen = 14;  // column 3, second half above: where the pair is
  CpuCommand command = Idle;
  // With every range at 0 and the pair already at placement 14, the plan has no steps, so each
  // call gives Drop and records it as the last command.
  for (int i = 0; i < 3; ++i) {
    cpu.issueCommand(true, command);
    EXPECT_EQ(command, Drop);
    EXPECT_EQ(cpu.lastCommand, Drop);
  }
  // Clearing planBuilt makes the next call build the plan again, now with holdDropRange 1, and the
  // drop comes out as HoldDrop.
  cpu.planBuilt = 0;
  cpu.skill.current.holdDropRange = 1;
  for (int i = 0; i < 3; ++i) {
    cpu.issueCommand(true, command);
    EXPECT_EQ(command, HoldDrop);
  }
  // No placement chosen: the plan is empty and every command drops.
  cpu.planBuilt = 0;
  cpu.chosen = kNoPlacement;
  cpu.issueCommand(true, command);
  EXPECT_EQ(command, Drop);
  EXPECT_EQ(cpu.plan.finished, 1);
}

TEST_F(CpuPlayerTest, HeldDropIsGivenEveryFrame) {
  startMatch(RuleSet::groups);
  left.cpu.skill.opponent = right.cpu.skill.opponent = 10;  // never blunders
  givePair('k', 'l');
  CpuPlayer& cpu = right.cpu;
  cpu.searchDone = 1;
  cpu.choiceMade = 1;
  cpu.chosen = 14;
  cpu.planBuilt = 1;
  cpu.plan.reset();
  cpu.plan.insert(kPlanEnd);
  cpu.plan.insert(HoldDrop);
  cpu.plan.finished = 0;
  cpu.countdown = 1;
  // With countdown 1 each call spends it, issues the plan's HoldDrop and leaves the countdown at
  // 0, so the held drop is repeated on every frame.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(cpu.nextCommand(true, true), HoldDrop) << i;
    EXPECT_EQ(cpu.countdown, 0);
    EXPECT_EQ(cpu.lastCommand, HoldDrop);
  }
}

// The command issueCommand gives must be the plan's own step unless a
// blunder replaced it.
int blundersIn(Board& board, int releases) {
  // For each release the generator state is saved, the blunder test is drawn and a copy of the
  // plan is stepped to predict the command, then the state is restored so the player draws the
  // same numbers.
  CpuPlayer& cpu = board.cpu;
  int blunders = 0;
  CpuCommand command = Idle;
  cpu.issueCommand(true, command);  // builds the plan
  for (int i = 0; i < releases; ++i) {
    const uint32_t state = KRandom::State();
    MovePlan shadow = cpu.plan;
    const bool blunder = CpuSkill::chance(cpu.skill.current.blunderRange, cpu.skill.current.blunderLimit);
    // A blunder consumes one more draw before the plan step, so the prediction is taken from the
    // same point in the sequence as the player's.
    if (blunder) KRandom::Next();
    CpuCommand expected = shadow.step(cpu.skill, true);
    // A copy that has run out of steps predicts Drop, as FinishedPlanDropsOrHoldsTheDrop shows.
    if (shadow.finished) expected = Drop;
    KRandom::Seed(state);
    cpu.issueCommand(true, command);
    if (blunder) {
      ++blunders;
    } else {
      EXPECT_EQ(command, expected);
    }
    EXPECT_EQ(cpu.lastCommand, command);
  }
  return blunders;
}

TEST_F(CpuPlayerTest, OnlyTheFirstThreeOpponentsBlunder) {
  startMatch(RuleSet::pairs);
  for (int32_t opponent : {1, 2, 3, 4, 7, 10}) {
    left.cpu.skill.opponent = right.cpu.skill.opponent = opponent;
    givePair('a', 'g');
    right.cpu.skill.recompute();
    right.cpu.search();
    right.cpu.choose();
    // 200 releases give opponents 1 to 3 more than 100 blunders each, while opponents 4, 7 and 10
    // give none.
    const int blunders = blundersIn(right, 200);
    if (opponent >= 4) {
      EXPECT_EQ(blunders, 0) << opponent;
    } else {
      EXPECT_GT(blunders, 100) << opponent;
    }
  }
}

TEST_F(CpuPlayerTest, RefusalsRecover) {
  startMatch(RuleSet::groups);
  givePair('k', 'l');
  CpuPlayer& cpu = right.cpu;
  cpu.search();
  cpu.choose();
  cpu.planBuilt = 1;
  cpu.plan.build(cpu.skill, 120.0f, 1, 0);

  // onMoveBlocked looks at the last command: a Drop is not a move, so the countdown stays at 5.
  cpu.countdown = 5;
  cpu.lastCommand = Drop;
  cpu.onMoveBlocked();  // not a move: nothing happens
  EXPECT_EQ(cpu.countdown, 5);

  cpu.lastCommand = Left;
  cpu.onMoveBlocked();  // code 9
  EXPECT_EQ(cpu.countdown, 0);
  EXPECT_EQ(cpu.plan.forceTurn, 1);
  EXPECT_EQ(cpu.choiceMade, 1);

  cpu.onMoveDone();
  EXPECT_EQ(cpu.plan.forceTurn, 0);

  // Once a turn and a step have been issued, a refused Turn uses the plan's recovery and keeps the
  // plan built.
  cpu.plan.turnsIssued = 1;
  cpu.plan.stepsIssued = 1;
  cpu.lastCommand = Turn;
  cpu.countdown = 5;
  cpu.onMoveBlocked();  // code 8
  EXPECT_EQ(cpu.countdown, 0);
  EXPECT_EQ(cpu.plan.recoveryUsed, 1);
  EXPECT_EQ(cpu.planBuilt, 1);

  cpu.countdown = 5;
  cpu.lastCommand = Right;
  // A refused move after recovery has been used drops the choice and the plan, and chosen is
  // cleared so the next frame chooses again.
  cpu.onMoveBlocked();  // code 7: choose again
  EXPECT_EQ(cpu.countdown, 0);
  EXPECT_EQ(cpu.choiceMade, 0);
  EXPECT_EQ(cpu.planBuilt, 0);
  EXPECT_EQ(cpu.chosen, kNoPlacement);
}

TEST_F(CpuPlayerTest, PhaseChangeSearchesAgainAndActsNextFrame) {
  startMatch(RuleSet::groups, 2);
  // Seven rows high: headroom 3 switches on phase 2 (2..5).
  std::vector<std::string> stack;
  // Columns 1 to 5 are filled seven rows high with kinds in turn so nothing clears, and column 0
  // stays free.
  for (int r = 0; r < 7; ++r) stack.push_back(r % 2 ? ".lmnok" : ".mnokl");
  givePair('k', 'k', stack);
  CpuPlayer& cpu = right.cpu;
  cpu.countdown = 10;
  // The first call only notices the phase change: it returns Idle, sets phase 2, cuts the
  // countdown to 1 and marks the search as not done.
  EXPECT_EQ(cpu.nextCommand(true, true), Idle);
  EXPECT_EQ(cpu.skill.activePhase, 2);
  EXPECT_EQ(cpu.countdown, 1);
  EXPECT_EQ(cpu.searchDone, 0);
  cpu.nextCommand(true, true);  // searches again; the phase stays
  EXPECT_EQ(cpu.searchDone, 1);
  EXPECT_EQ(cpu.skill.activePhase, 2);
  EXPECT_EQ(cpu.planBuilt, 1);  // the command went out
  EXPECT_GE(cpu.countdown, 1);
}

// Two computer Boards play a stretch of every rule set and difficulty; the
// same seed replays the same commands.
TEST_F(CpuPlayerTest, MatchesReplayFromTheSeed) {
  for (const RuleSet ruleSet : kRuleSets) {
    for (int32_t difficulty : {0, 2}) {
      std::string runs[2];
      for (std::string& run : runs) {
        left.cpu.skill.opponent = right.cpu.skill.opponent = 10;
        // Both runs reseed to 77 before starting the match, and each frame's last commands of both
        // Boards are written as characters and followed by both final grids, so any difference in
        // play shows in the string.
        KRandom::Seed(77);
        startMatch(ruleSet, difficulty);
        for (int f = 0; f < 4000 && !left.hasLost() && !right.hasLost(); ++f) {
          frame();
          run += static_cast<char>('0' + left.cpu.lastCommand);
          run += static_cast<char>('0' + right.cpu.lastCommand);
        }
        run += gridToText(left.grid) + gridToText(right.grid);
        // More than 40 pieces across both Boards shows the stretch is long enough to mean
        // something.
        EXPECT_GT(left.pieceIndex + right.pieceIndex, 40) << ruleSetNumber(ruleSet) << difficulty;
      }
      EXPECT_EQ(runs[0], runs[1]) << ruleSetNumber(ruleSet) << difficulty;
    }
  }
}

}  // namespace
