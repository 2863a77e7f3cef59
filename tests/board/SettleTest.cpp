/*
 * Tests how a Board settles its grid in each rule set: the clearing rule of one step, falling
 * drops, chain scoring with its sounds and flashes, groups that complete together, and losing when
 * the stack reaches the top. Each test starts a match on the BoardTest fixture's left and right
 * Boards, draws the left grid from a text picture, drives settle, applyGravity or whole frames,
 * and compares the result with a picture and with score, chain and sound counters. Settle and
 * frames take the right Board as the opponent, and the chain test checks that clears put cells
 * into its incoming grid.
 */
#include "BoardTestSupport.h"

namespace {

// One picture-to-picture case of a single settle step; groupSize is only written to the Boards for
// the water and colour-group rule sets, so it is ignored for the pair game.
struct ClearCase {
  const char* name;
  RuleSet ruleSet;
  int32_t groupSize;
  const char* before;
  const char* after;
  // Points that step earns, starting from a cleared score; any case with points also expects chain
  // 1, and a case with 0 expects chain 0.
  int32_t score;
};

// One settling step of each game's clearing rule, as pictures.
const ClearCase kClearCases[] = {
    {"pair game: equal kinds stay, different kinds clear with the blacks they touch", RuleSet::pairs, 0,
     "#.#...\n"
     "aaf#..",
     "#.....\n"
     "a.....",
     2},
    {"pair game: a drop matching two neighbours counts once", RuleSet::pairs, 0,
     ".f....\n"
     "fag...",
     "......\n"
     "..g...",
     3},
    {"water game: one kind alone never clears", RuleSet::water, 2, "uu.pu.", "uu....", 2},
    {"water game: group size 3 leaves a pair of both kinds", RuleSet::water, 3, "pu.puu", "pu....", 3},
    {"colour groups: an L of four clears with its blacks", RuleSet::groups, 4,
     "k.....\n"
     "k#....\n"
     "kk#...",
     "......\n"
     "......\n"
     "......",
     4},
    {"colour groups: three are not enough, blacks never group", RuleSet::groups, 4,
     "##....\n"
     "##k.k.\n"
     "kk#.k.",
     "##....\n"
     "##k.k.\n"
     "kk#.k.",
     0},
    {"colour groups: only the first complete group clears per step", RuleSet::groups, 2,
     "ll....\n"
     "kk....",
     "......\n"
     "kk....",
     2},
};

}  // namespace

TEST_F(BoardTest, EachGameClearsByItsOwnRule) {
  // Each case restarts the match, so no case sees the grid, chain or score left by the one before
  // it.
  for (const ClearCase& c : kClearCases) {
    startMatch(c.ruleSet);
    left.clearScore();
    // Both Boards get the group size, so the left Board's clear test uses the same minimum as the
    // opponent.
    if (c.ruleSet == RuleSet::water) left.minGroupRuleSet1 = right.minGroupRuleSet1 = c.groupSize;
    if (c.ruleSet == RuleSet::groups) left.minGroupRuleSet2 = right.minGroupRuleSet2 = c.groupSize;
    setGrid(left, c.before);
    // Exactly one settle step is run, which is why the last case leaves the second complete group
    // standing.
    left.settle(right);
    EXPECT_EQ(picture(left), bottomRows(c.after)) << c.name;
    EXPECT_EQ(left.score, c.score) << c.name;
    EXPECT_EQ(left.chain, c.score > 0 ? 1 : 0) << c.name;
  }
}

TEST_F(BoardTest, ADropFallsOneRowInFiveFramesAndAColumnFallsOneAfterTheOther) {
  startMatch(RuleSet::groups);
  setGrid(left, "k.....\nl.....\n......\n......");
  // One call moves the lower drop partway down, shown as fallOffset 8, while the drop above it
  // keeps offset 0 until the cell below is empty.
  left.applyGravity();
  EXPECT_EQ(left.grid[cellIndex(0, 8)].fallOffset, 8);
  EXPECT_EQ(left.grid[cellIndex(0, 7)].fallOffset, 0);  // starts once the cell below is free
  // After five calls in all the lower drop sits one row lower at row 9 with no offset left, and
  // the Board still reports busy because the column has not landed.
  for (int i = 0; i < 4; ++i) left.applyGravity();
  EXPECT_FALSE(left.grid[cellIndex(0, 8)].occupied());
  EXPECT_EQ(left.grid[cellIndex(0, 9)].kind, 3);
  EXPECT_EQ(left.grid[cellIndex(0, 9)].fallOffset, 0);
  EXPECT_TRUE(left.busy());
  // Thirty more calls are enough for both drops to reach the floor, after which busy turns false.
  for (int i = 0; i < 30; ++i) left.applyGravity();
  EXPECT_EQ(picture(left), bottomRows("k.....\nl....."));
  EXPECT_FALSE(left.busy());
}

TEST_F(BoardTest, AChainScoresByItsStepAndPlaysItsSound) {
  // The k group clears as chain 1 (4 points); the l drops fall onto the
  // floor and clear as chain 2 (8 points).
  startMatch(RuleSet::groups);
  setGrid(left, ".lll..\nkkkkl.");
  left.clearSoundsPlayed();
  // untilDealt runs frames until a new pair is dealt; more than one frame shows the second clear
  // waited for the fall.
  const int frames = untilDealt();
  ASSERT_GT(frames, 1);
  // 4 points for chain 1 plus 8 for chain 2 gives 12, counted both in the score and in the round's
  // points.
  EXPECT_EQ(left.score, 12);
  EXPECT_EQ(left.roundPoints, 12);
  EXPECT_EQ(picture(left), bottomRows("......"));
  // A chain of 2 sets this flash step, as ChainSoundsStopAfterFiveButLabelsGoOn also shows.
  EXPECT_EQ(left.chainFlashStep, 0.02f);
  EXPECT_EQ(soundCount(left, 0), 1);
  EXPECT_EQ(soundCount(left, 1), 1);
  EXPECT_EQ(left.chain, 0);  // the new pair starts a new chain
  EXPECT_TRUE(left.pair.active());
  // Both clears hit the right Board.
  int waiting = 0;
  for (const Cell& c : right.incoming) waiting += c.kind == 3 ? 1 : 0;
  EXPECT_GT(waiting, 0);
}

TEST_F(BoardTest, GroupsCompleteAtOnceClearInConsecutiveFramesAsChainOne) {
  // Nothing falls after the first group, so the pair is dealt in the same
  // frame and the second group counts as chain 1 of the new pair.
  startMatch(RuleSet::groups);
  setGrid(left, "ll.kk.");
  left.minGroupRuleSet2 = right.minGroupRuleSet2 = 2;
  // Score 2 after one frame and 4 after the next, with chain 1, shows each frame clears one group
  // and the pair dealt in between resets the chain.
  EXPECT_TRUE(leftFrame());
  EXPECT_EQ(left.score, 2);
  EXPECT_EQ(picture(left), bottomRows("...kk."));
  leftFrame();
  EXPECT_EQ(left.score, 4);
  EXPECT_EQ(left.chain, 1);
}

TEST_F(BoardTest, ChainSoundsStopAfterFiveButLabelsGoOn) {
  // Chains 1 to 7 are fed to chainSound with both flash steps reset first, so each chain's own
  // effect is seen.
  for (int chain = 1; chain <= 7; ++chain) {
    left.chain = chain;
    left.chainFlashStep = left.bigChainFlashStep = 0.0f;
    left.chainSound();
    // Chain 1 changes no flash step, chain 2 sets 0.02, and chains of 3 or more set -0.05 here and
    // 0.02 on the big-chain step.
    EXPECT_EQ(left.chainFlashStep, chain == 2 ? 0.02f : chain >= 3 ? -0.05f : 0.0f) << chain;
    EXPECT_EQ(left.bigChainFlashStep, chain >= 3 ? 0.02f : 0.0f) << chain;
  }
  // Only sounds 0 to 4 are played across the seven calls, so chains 6 and 7 add no sound.
  EXPECT_EQ(left.soundsPlayed(), (std::vector<uint8_t>{0, 1, 2, 3, 4}));
}

TEST_F(BoardTest, TheTopRowLosesOnceStillUnlessABlackArrivesThatFrame) {
  startMatch(RuleSet::groups);
  // A minimum group of 5 keeps the column, whose five kinds repeat in turn, from ever clearing.
  left.minGroupRuleSet2 = right.minGroupRuleSet2 = 5;
  const char* full =
      "..k...\n..l...\n..m...\n..n...\n..o...\n..k...\n..l...\n..m...\n..n...\n..o...\n..k...";
  setGrid(left, full);
  left.incoming[cellIndex(0, 10)].kind = 3;
  EXPECT_FALSE(leftFrame());  // the black enters row 0 this frame
  EXPECT_FALSE(left.hasLost());
  EXPECT_FALSE(leftFrame());  // it falls: busy
  EXPECT_FALSE(left.hasLost());
  // The loss must come within 100 frames once the arriving black has fallen and the stack is
  // still.
  for (int i = 0; i < 100 && !left.hasLost(); ++i) leftFrame();
  EXPECT_TRUE(left.hasLost());
  EXPECT_FALSE(left.pair.active());
  EXPECT_FALSE(leftFrame());
}
