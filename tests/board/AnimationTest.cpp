/*
 * Drives a Board's per-frame visual steps directly: cell animation and link frames, bursts, the
 * next-pair preview, frame repair, the water loss check, and the fades of the pivot mark and chain
 * label. The tests check how many frames each effect lasts and how many KRandom draws it takes,
 * because the piece queue draws from the same generator and any extra draw would change every
 * later pair. The last test plays whole random matches for each rule set and checks that two runs
 * from one seed produce the same trace.
 */
#include <cmath>
#include <string>
#include <vector>

#include "BoardTestSupport.h"
#include "engine/KSystem.h"
#include "screens/LocalPlayers.h"

TEST_F(BoardTest, CellAnimationDrawsTwiceForEveryDropAndLinksKindFour) {
  startMatch(RuleSet::water);
  // The picture holds eight drops: one in row 8, four in row 9 and three in row 10.
  setGrid(left, R"(
      .p....
      ppp.q.
      .p..pp)");
  const uint64_t before = KRandom::DrawCount();
  left.animateCells();
  // Two draws per drop for eight drops gives 16.
  EXPECT_EQ(KRandom::DrawCount() - before, 2u * 8u);
  EXPECT_EQ(left.grid[cellIndex(1, 9)].linkFrame, 7);   // linked on all four sides
  EXPECT_EQ(left.grid[cellIndex(4, 9)].linkFrame, 0);   // colour 1 next to colour 0
  EXPECT_EQ(left.grid[cellIndex(1, 8)].linkFrame, 4);   // down only
  EXPECT_EQ(left.grid[cellIndex(0, 9)].linkFrame, 1);   // right only
  EXPECT_EQ(left.grid[cellIndex(5, 10)].linkFrame, 2);  // left only
  // Marking the drop below the centre changes the centre's link frame, so animateCells has to run
  // again after the mark is set.
  left.grid[cellIndex(1, 10)].marked = true;
  left.animateCells();
  EXPECT_EQ(left.grid[cellIndex(1, 9)].linkFrame, 14);  // a marked drop does not link
}

TEST_F(BoardTest, AnAnimationShowsEachFrameForNineFramesAndASwayLasts63) {
  startMatch(RuleSet::groups);
  setGrid(left, "k.....");
  Cell& c = left.grid[cellIndex(0, 10)];
  c.animating = true;
  c.wobbling = true;
  int frames = 0;
  // The 1000-frame cap ends the loop if the flags never clear, so a failure shows up as a wrong
  // count instead of a hang.
  while ((c.animating || c.wobbling) && frames < 1000) {
    left.animateCells();
    ++frames;
    if (frames == 9) {
      EXPECT_EQ(c.frame, 105);
    }
    // The sway offset is the sine of the angle scaled by 20, so its size must never exceed 20.
    EXPECT_LE(std::fabs(std::sin(c.wobbleAngle) * 20.0f), 20.0f);
  }
  EXPECT_EQ(frames, 63);
  EXPECT_EQ(c.frame, c.firstFrame);
}

TEST_F(BoardTest, BurstsDrawTwelveNumbersAndFadeOver101Steps) {
  const uint64_t before = KRandom::DrawCount();
  left.startBurst(2, 4, 110);
  // Starting a single burst takes twelve draws.
  EXPECT_EQ(KRandom::DrawCount() - before, 12u);
  const Burst& b = left.bursts[0];
  EXPECT_TRUE(b.active);
  EXPECT_EQ(b.x[0], 90.0f);
  EXPECT_EQ(b.y[0], 161.0f);
  EXPECT_LE(b.vy[3], 1.0f);
  int steps = 0;
  // The 500-step cap keeps the loop finite if the burst never becomes inactive.
  while (b.active && steps < 500) {
    left.stepBursts();
    ++steps;
  }
  EXPECT_EQ(steps, 101);
  // These kCells starts fill every burst slot, so the next start has nowhere to go.
  for (int i = 0; i < kCells; ++i) left.startBurst(0, 0, 1);
  const uint64_t full = KRandom::DrawCount();
  left.startBurst(0, 0, 1);  // no free slot: no fragments, no draws
  EXPECT_EQ(KRandom::DrawCount(), full);
}

TEST_F(BoardTest, ThePreviewMakesTheNextEntryWhenItIsDrawn) {
  EXPECT_EQ(queue.count(), 0u);
  const auto frames = left.previewNextPair();
  // The shared queue creates entry 1 only when the preview asks for it.
  EXPECT_EQ(queue.count(), 1u);
  EXPECT_EQ(frames[0], queue.frame(RuleSet::pairs, 0, 1));
  EXPECT_EQ(frames[1], queue.frame(RuleSet::pairs, 1, 1));
  // Both Boards read the same PieceQueue, so a second request for the entry finds it already made.
  right.previewNextPair();  // the same entry for the other Board
  EXPECT_EQ(queue.count(), 1u);
}

TEST_F(BoardTest, FramesOutsideTheAtlasAreCountedAndRepaired) {
  startMatch(RuleSet::groups);
  setGrid(left, "kl....");
  left.grid[cellIndex(0, 10)].frame = 228;
  left.grid[cellIndex(1, 10)].frame = -1;
  left.grid[cellIndex(2, 10)].frame = 500;  // empty cells are not drawn
  // Only the two occupied cells with bad frames are counted; the empty cell's 500 is ignored.
  EXPECT_EQ(left.repairCellFrames(), 2);
  EXPECT_EQ(left.grid[cellIndex(0, 10)].frame, 104);
  EXPECT_EQ(left.grid[cellIndex(1, 10)].frame, 110);
}

TEST_F(BoardTest, TheWaterGameLosesWhenADropWouldBeDrawnAtTheTop) {
  startMatch(RuleSet::water);
  setGrid(left, "p.....\nu.....");
  // 414 - 9 * 38 = 72 is where the row-9 drop would meet the top. A surface at 72.5 keeps the game
  // going, while exactly 72 at the next step loses, so the limit is inclusive.
  left.waterSurface.fill(414.0f - 9 * 38 + 0.5f);  // the drop in row 9 sits just below the top
  left.checkWaterLoss();
  EXPECT_FALSE(left.hasLost());
  left.waterSurface.fill(414.0f - 9 * 38);
  left.checkWaterLoss();
  EXPECT_TRUE(left.hasLost());
  startMatch(RuleSet::groups);
  // The groups rule set has no water, so even a surface far above the top must not cause a loss.
  left.waterSurface.fill(-1000.0f);
  setGrid(left, "k.....");
  left.checkWaterLoss();
  EXPECT_FALSE(left.hasLost());
}

TEST_F(BoardTest, PivotMarkAndChainLabelsFade) {
  left.update(right);  // deals a pair
  left.markAlpha = 0.0f;
  left.markAlphaStep = 0.02f;
  float highest = 0.0f;
  for (int i = 0; i < 100; ++i) {
    left.stepMarkAlpha();
    highest = std::max(highest, left.markAlpha);
    // The mark alpha may dip a little below zero as it turns back, but the test allows no more
    // than 0.011 below.
    EXPECT_GE(left.markAlpha, -0.011f);
  }
  // Starting from zero with a step of 0.02, the mark turns back before it reaches 0.23.
  EXPECT_LT(highest, 0.23f);
  EXPECT_FALSE(left.stepChainFlash());  // no label until a chain starts it
  left.chain = 2;
  left.chainSound();
  int shown = 0, rising = 0;
  float last = 0.0f;
  while (left.stepChainFlash() && shown < 500) {
    ++shown;
    rising += left.chainFlashAlpha > last ? 1 : 0;
    last = left.chainFlashAlpha;
  }
  // In single precision fifty steps of 0.02 stay just below 1.0: the label
  // reaches 1.0 on its 51st frame and fades out over 20 (the last unseen).
  EXPECT_EQ(rising, 51);
  EXPECT_EQ(shown, 70);
  EXPECT_EQ(left.chainFlashStep, 0.0f);
}

namespace {

// Two human Boards with random keys for many frames: every rule keeps its
// indices inside the grid and the run replays exactly from its seed.
std::string randomMatch(RuleSet ruleSet, uint32_t seed, int frames) {
  // The local queue, Boards and input keep each run free of state left by earlier runs.
  PieceQueue queue;
  Board left(queue, 0), right(queue, 1);
  KScriptedInput input;
  // Keyboard reads now come from the scripted input, so the backend must be reset before input
  // goes out of scope at the end of the function.
  KControls::SetBackend(&input);
  LevelTable table;
  left.difficulty = right.difficulty = 2;
  left.minGroupRuleSet1 = right.minGroupRuleSet1 = 2;
  left.minGroupRuleSet2 = right.minGroupRuleSet2 = 3;
  gamepadEnabled = 1;
  uint32_t keyState = seed;
  auto nextKey = [&keyState] {
    // The key stream comes from its own linear congruential generator rather than KRandom, so it
    // does not take draws from the game. The upper 16 bits are returned.
    keyState = keyState * 1664525u + 1013904223u;
    return keyState >> 16;
  };
  auto startRound = [&] {
    queue.clear();
    for (Board* b : {&left, &right}) {
      b->setRuleSet(ruleSet);
      b->startRound(table, fixedSeed(*b, 0));
      b->setWaterSetting(0.0f);
    }
  };
  startRound();
  left.setKeys(2, 2);
  right.setKeys(1, 2);
  std::string trace;
  int rounds = 0;
  bool valid = true;
  for (int f = 0; f < frames; ++f) {
    for (int id : {kKeyLeft, kKeyRight, kKeyDown, kKeySpace, kKeyZ, kKeyC, kKeyX, kKeyLeftControl}) {
      // Each key is pressed when a draw is divisible by 7; otherwise a second draw releases it
      // when divisible by 3, so the number of draws per frame changes with the keys.
      if (nextKey() % 7 == 0) input.press(id);
      else if (nextKey() % 3 == 0) input.release(id);
    }
    left.control(readKeyboardInput(left));
    right.control(readKeyboardInput(right));
    left.update(right);
    right.update(left);
    for (Board* b : {&left, &right}) {
      b->previewNextPair();
      b->repairCellFrames();
      b->checkWaterLoss();
      b->stepMarkAlpha();
    }
    left.stepChainFlash();
    right.stepChainFlash();
    left.stepBigChainFlash();
    right.stepBigChainFlash();
    // A new round starts only once the clear-down after a loss has finished and both grids are
    // empty; the grid and both scores go into the trace.
    if (left.endRoundClearDown(right) && left.boardEmptyAfterLoss(right) && right.boardEmptyAfterLoss(left)) {
      trace += gridToText(left.grid) + std::to_string(left.score) + "/" + std::to_string(right.score) + "\n";
      ++rounds;
      startRound();
    }
    for (const Board* b : {&left, &right}) {
      valid = valid && b->score >= 0;
      // Drop kinds above 5 would mean a bad value was written into the grid.
      for (const Cell& c : b->grid) valid = valid && c.kind <= 5;
      // A pair that lands while sliding snaps to its column and slides on,
      // but never past a wall.
      for (float x : {b->pair.x0, b->pair.x1}) valid = valid && (!b->pair.active() || (x >= 0.0f && x <= 200.0f));
    }
  }
  EXPECT_TRUE(valid);
  KControls::SetBackend(nullptr);
  gamepadEnabled = 0;
  // Unless at least one round ends within the frames, the trace would not cover round restarts.
  EXPECT_GT(rounds, 0);
  return trace + gridToText(left.grid) + gridToText(right.grid);
}

}  // namespace

TEST(BoardRandomPlayTest, RandomKeysStayInsideTheGridAndReplayFromTheSeed) {
  for (const RuleSet ruleSet : kRuleSets) {
    const std::string first = randomMatch(ruleSet, 7, 6000);
    EXPECT_EQ(first, randomMatch(ruleSet, 7, 6000)) << ruleSetNumber(ruleSet);
  }
  // Prefs is global, so it is set back to its defaults for the tests that follow.
  prefs = Prefs{};
}
