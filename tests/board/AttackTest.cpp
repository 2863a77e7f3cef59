/*
 * Tests how one Board's attacks reach the other: black drops queued in the incoming grid, scissors
 * and thunder strikes that blacken a placed drop, waiting blacks entering their columns, water
 * targets in the water rule set, and the timed clear-down after a loss. Each case starts a fresh
 * match through the BoardTest fixture. The two helpers count waiting blacks in a row and strikes
 * still running.
 */
#include <cmath>

#include "BoardTestSupport.h"

namespace {

// Incoming cells of kind 3 are the waiting blacks; other tests set that kind directly to queue
// one.
int waitingInRow(const Board& b, int row) {
  int n = 0;
  for (int column = 0; column < kColumns; ++column) n += b.incoming[cellIndex(column, row)].kind == 3 ? 1 : 0;
  return n;
}

int strikesActive(const Board& b) {
  int n = 0;
  for (const CellStrike& s : b.strikes) n += s.active ? 1 : 0;
  return n;
}

}  // namespace

TEST_F(BoardTest, BlackDropsQueueFromTheBottomRowAndThePairGameNeedsTheHardestDifficulty) {
  for (int difficulty : {0, 1, 2}) {
    startMatch(RuleSet::pairs);
    left.difficulty = right.difficulty = difficulty;
    left.sendAttack(7);
    if (difficulty < 2) {
      EXPECT_FALSE(left.hasIncoming()) << difficulty;
      continue;
    }
    // Seven blacks fill all six columns of the bottom row first, and the seventh waits one row
    // higher.
    EXPECT_EQ(waitingInRow(left, 10), 6);
    EXPECT_EQ(waitingInRow(left, 9), 1);
    EXPECT_EQ(left.incoming[cellIndex(0, 10)].frame, 96);
  }
  startMatch(RuleSet::groups);
  left.difficulty = right.difficulty = 0;
  // Under the groups rule set even the easiest difficulty queues blacks.
  left.sendAttack(3);  // nothing to strike: every form ends as a black drop
  EXPECT_EQ(waitingInRow(left, 10), 3);
  for (int column = 0; column < kColumns; ++column) {
    const Cell& c = left.incoming[cellIndex(column, 10)];
    if (c.kind == 3) {
      EXPECT_EQ(c.frame, 136);
    }
  }
  left.sendAttack(0);
  left.sendAttack(-4);
  // Attacks of zero or less leave the queue unchanged.
  EXPECT_EQ(waitingInRow(left, 10), 3);
}

TEST_F(BoardTest, AnOversizedAttackIsCutAfterItsAttempts) {
  startMatch(RuleSet::pairs);
  left.difficulty = right.difficulty = 2;
  const uint64_t before = KRandom::DrawCount();
  left.sendAttack(1000);
  // Taking 396 draws for one attack shows how many attempts are made before the rest is cut.
  EXPECT_EQ(KRandom::DrawCount() - before, 396u);  // one column pick per attempt
  int waiting = 0;
  for (int row = 0; row < kRows; ++row) waiting += waitingInRow(left, row);
  // The incoming grid holds at most 6 columns times 11 rows, which is 66 blacks.
  EXPECT_LE(waiting, 66);
  EXPECT_GT(waiting, 50);
}

TEST_F(BoardTest, StrikesHideTheDropThenBlackenItWithTheirFramesAndSounds) {
  struct Case {
    bool thunder;
    int frames;
    int soundSlot;
    int soundPlays;
  } cases[] = {
      // Without a sound device nothing is ever playing, so the scissors sound
      // restarts on every frame of the strike's frames 157..159.
      {false, 100, kSoundScissors, 60},
      {true, 120, kSoundThunder, 1},
  };
  for (const Case& c : cases) {
    startMatch(RuleSet::groups);
    // In reading order row 9 comes first; its '#' is already black, so the 'k' in column 2 is
    // struck. It sits at x = 2 * 40 = 80 and y = 9 * 38 = 342.
    setGrid(left, "#.k...\nklmn..");
    left.cpu.searchDone = 1;
    left.waterTarget = 42.0f;
    left.clearSoundsPlayed();
    ASSERT_TRUE(c.thunder ? left.thunderStrike() : left.scissorsStrike());
    // The first drop in reading order that is not black gets struck.
    const int struck = cellIndex(2, 9);
    EXPECT_EQ(left.grid[struck].frame, 100);
    EXPECT_TRUE(left.grid[struck].black());
    // A strike clears the computer's finished search and copies the water target into its state.
    EXPECT_EQ(left.cpu.searchDone, 0);
    EXPECT_EQ(left.cpu.waterTargetCopy, 42.0f);
    const CellStrike& s = left.strikes[0];
    EXPECT_EQ(s.cell, struck);
    EXPECT_EQ(s.x, 80.0f);
    EXPECT_EQ(s.y, 342.0f);
    EXPECT_EQ(s.frame, c.thunder ? 136 : 157);
    int frames = 0;
    while (strikesActive(left) > 0 && frames < 1000) {
      EXPECT_TRUE(left.busy());
      left.stepStrikes();
      ++frames;
    }
    EXPECT_EQ(frames, c.frames);
    EXPECT_EQ(soundCount(left, c.soundSlot), c.soundPlays);
    EXPECT_EQ(left.grid[struck].frame, 136);
    EXPECT_EQ(left.grid[struck].lastFrame, 144);
  }
}

TEST_F(BoardTest, WaitingBlacksEnterTheirColumnOneAfterTheOther) {
  startMatch(RuleSet::groups);
  left.incoming[cellIndex(2, 10)].kind = 3;
  left.incoming[cellIndex(2, 9)].kind = 3;
  left.clearSoundsPlayed();
  // The first frame deals no pair but moves one black into row 0 of column 2, while the second
  // keeps waiting in row 9.
  EXPECT_FALSE(leftFrame());
  EXPECT_TRUE(left.grid[2].black());
  EXPECT_EQ(waitingInRow(left, 9), 1);
  int frame = 1;
  while (waitingInRow(left, 9) == 1 && frame < 50) {
    leftFrame();
    ++frame;
  }
  EXPECT_EQ(frame, 6);  // the first black left row 0 after five frames
  EXPECT_GT(untilDealt(), 0);
  EXPECT_EQ(picture(left), bottomRows("..#...\n..#..."));
  EXPECT_EQ(soundCount(left, kSoundBlacks), 1);
}

TEST_F(BoardTest, BlacksThatCanNeverEnterAreDiscarded) {
  startMatch(RuleSet::groups);
  left.minGroupRuleSet2 = right.minGroupRuleSet2 = 5;
  // Column 2 is filled to the top with drops that form no group of five, so the black for column 2
  // cannot enter.
  setGrid(left, "..k...\n..l...\n..m...\n..n...\n..o...\n..k...\n..l...\n..m...\n..n...\n..o...\n..k...");
  left.incoming[cellIndex(2, 10)].kind = 3;
  left.incoming[cellIndex(3, 10)].kind = 3;
  EXPECT_TRUE(left.dropIncoming());
  EXPECT_FALSE(left.hasIncoming());
  // The black for column 3 still entered, and dropIncoming reported true even though the other
  // black was thrown away.
  EXPECT_TRUE(left.grid[3].black());
}

TEST_F(BoardTest, WaterTargetsStayBetween10And100AndFollowTheChain) {
  startMatch(RuleSet::water);
  left.setWaterSetting(50.0f);
  right.setWaterSetting(50.0f);
  for (int chain = 1; chain <= 3; ++chain) {
    setGrid(left, "pu....");
    left.settle(right);
    EXPECT_EQ(left.chain, chain);
  }
  // Each chain lowers the other Board's target by twice its chain number (2, 4, 6) and raises the
  // sender's by the chain number (1, 2, 3).
  EXPECT_EQ(right.waterTarget, 50.0f - (2 + 4 + 6));
  EXPECT_EQ(left.waterTarget, 50.0f + (1 + 2 + 3));
  EXPECT_EQ(right.cpu.waterTargetCopy, right.waterTarget);
  EXPECT_EQ(right.waveAmpStep, 0.05f);
  right.receiveWater(1000);
  // A huge amount is clamped at 10 and at 100, the bounds of the target range.
  EXPECT_EQ(right.waterTarget, 10.0f);
  left.raiseWaterTarget(1000);
  EXPECT_EQ(left.waterTarget, 100.0f);
}

TEST_F(BoardTest, WaterLevelMovesOnePerFrameAndTheWaveSwellsAndCalms) {
  startMatch(RuleSet::water);
  right.setWaterSetting(0.0f);
  right.receiveWater(6);
  right.stirWater();
  int up = 0;
  float peak = 0.0f;
  for (int i = 0; i < 100; ++i) {
    const float before = right.waterLevel;
    right.stepWater();
    up += right.waterLevel < before ? 1 : 0;
    peak = std::max(peak, right.waveAmp);
  }
  EXPECT_EQ(up, 6);
  // With a setting of 0 the level starts at 100; it moves one step per frame towards the target,
  // so six frames bring it to 94.
  EXPECT_EQ(right.waterLevel, 94.0f);
  EXPECT_EQ(peak, 2.0f);
  EXPECT_EQ(right.waveAmp, 0.0f);
  EXPECT_EQ(right.waveAmpStep, 0.0f);
  const float a = right.wavePhaseA + 0.02f;
  // For a level of 94 the surface rests at 94 * 300 / 100 + 100 = 382, plus the wave term.
  const float expected = 94.0f * 300.0f / 100.0f + 100.0f + 16.0f * std::sin(a) * std::cos(right.wavePhaseB);
  EXPECT_FLOAT_EQ(right.waterSurface[0], expected);
  // Other games have no water.
  left.setRuleSet(RuleSet::groups);
  const uint64_t draws = KRandom::DrawCount();
  left.stepWater();
  // Stepping the water of a Board without water takes no draws.
  EXPECT_EQ(KRandom::DrawCount(), draws);
}

TEST_F(BoardTest, AfterALossBothBoardsExplodeTheirBottomRowEvery38Frames) {
  startMatch(RuleSet::groups);
  setGrid(right, "#.....\nklmnok");
  left.setLost();
  right.clearSoundsPlayed();
  EXPECT_FALSE(right.boardEmptyAfterLoss(left));
  // For the first 37 frames the clear-down reports that it is running but removes nothing.
  for (int i = 1; i < 38; ++i) EXPECT_TRUE(right.endRoundClearDown(left));
  EXPECT_EQ(picture(right), bottomRows("#.....\nklmnok"));
  EXPECT_TRUE(right.endRoundClearDown(left));
  EXPECT_EQ(picture(right), bottomRows("#.....\n......"));
  // Clearing the bottom row plays sound slot 0 once for each of its six drops.
  EXPECT_EQ(soundCount(right, 0), 6);
  // Gravity brings the black down into the bottom row, so the next 38 frames clear it too.
  for (int i = 0; i < 10; ++i) right.applyGravity();
  for (int i = 1; i <= 38; ++i) right.endRoundClearDown(left);
  EXPECT_TRUE(right.boardEmptyAfterLoss(left));
  EXPECT_TRUE(left.boardEmptyAfterLoss(right));
  startMatch(RuleSet::groups);
  EXPECT_FALSE(right.endRoundClearDown(left));  // nobody has lost
  EXPECT_EQ(right.clearDownTimer, 0);
}
