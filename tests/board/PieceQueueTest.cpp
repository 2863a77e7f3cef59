/*
 * Checks PieceQueue and parts of Board set-up. Each queue entry is built from KRandom in a fixed
 * order of draws, made only when first asked for, then kept, so two Boards reading one queue in
 * any order see the same pairs. Further tests cover the draws made by Board::reset, seeding of
 * each round, key sets for each slot and player count, clamped scores and round wins, and reading
 * and writing the text grid format.
 */
#include "BoardTestSupport.h"

TEST(PieceQueueTest, EntriesFollowTheGeneratorDrawByDraw) {
  // Per half: a draw for the kind (even: first kind), then one for the colour.
  for (const RuleSet ruleSet : kRuleSets) {
    // ruleSetNumber selects the row; the parity of a draw picks one of its two kinds, and in the
    // last row both kinds are 3.
    const uint8_t kinds[3][2] = {{1, 2}, {4, 5}, {3, 3}};
    KRandom::Seed(77);
    int expectedKind[2], expectedColour[2];
    for (int h = 0; h < 2; ++h) {
      // Each half takes a draw for its kind and then one for its colour, so an entry uses four
      // draws.
      expectedKind[h] = kinds[ruleSetNumber(ruleSet)][KRandom::Next() % 2];
      expectedColour[h] = KRandom::Next() % 5;
    }
    KRandom::Seed(77);
    PieceQueue q;
    for (int h = 0; h < 2; ++h) {
      EXPECT_EQ(q.kind(ruleSet, h, 1), expectedKind[h]);
      EXPECT_EQ(q.colour(ruleSet, h, 1), expectedColour[h]);
      const FrameRange r = dropFrames(ruleSet, q.kind(ruleSet, h, 1), q.colour(ruleSet, h, 1));
      EXPECT_EQ(q.frame(ruleSet, h, 1), r.first);
      EXPECT_EQ(q.firstFrame(ruleSet, h, 1), r.first);
      EXPECT_EQ(q.lastFrame(ruleSet, h, 1), r.last);
    }
    // Asking for several fields of entry 1 still makes only one entry.
    EXPECT_EQ(q.count(), 1u);
  }
}

TEST(PieceQueueTest, TwoBoardsSeeTheSamePairsInAnyInterleaving) {
  KRandom::Seed(5);
  PieceQueue a;
  for (uint32_t n = 1; n <= 50; ++n) {  // left asks first, then right
    a.kind(RuleSet::pairs, 0, n);
    // Each entry is asked for twice, first by the left Board and then by the right one.
    a.kind(RuleSet::pairs, 0, n);
  }
  KRandom::Seed(5);
  PieceQueue b;
  for (uint32_t n = 1; n <= 50; ++n) b.colour(RuleSet::pairs, 1, n);  // right runs ahead
  for (uint32_t n = 1; n <= 50; ++n) b.colour(RuleSet::pairs, 1, n);  // left follows
  ASSERT_EQ(a.count(), 50u);
  // Both queues made 50 entries, whichever field or half was asked for first.
  ASSERT_EQ(b.count(), 50u);
  for (uint32_t n = 1; n <= 50; ++n)
    for (int h = 0; h < 2; ++h) {
      EXPECT_EQ(a.kind(RuleSet::pairs, h, n), b.kind(RuleSet::pairs, h, n));
      EXPECT_EQ(a.colour(RuleSet::pairs, h, n), b.colour(RuleSet::pairs, h, n));
      EXPECT_TRUE(a.kind(RuleSet::pairs, h, n) == 1 || a.kind(RuleSet::pairs, h, n) == 2);
    }
  // Entries made while asking under the groups rule set all get kind 3; n % 2 switches between the
  // two halves.
  for (uint32_t n = 51; n <= 80; ++n) EXPECT_EQ(a.kind(RuleSet::groups, n % 2, n), 3);
  a.clear();
  EXPECT_EQ(a.count(), 0u);
}

TEST_F(BoardTest, ResetDrawsTwicePerCellThenTheWavePhases) {
  KRandom::Seed(99);
  const uint64_t before = KRandom::DrawCount();
  left.reset();
  // Reset draws a frame tick and a colour for each cell, then one draw for each of the two wave
  // phases.
  EXPECT_EQ(KRandom::DrawCount() - before, 2u * kCells + 2u);
  KRandom::Seed(99);
  const int tick0 = KRandom::Next() % 5, colour0 = KRandom::Next() % 5;
  EXPECT_EQ(left.grid[0].frameTick, tick0);
  EXPECT_EQ(left.grid[0].colour, colour0);
  EXPECT_FALSE(left.pair.active());
  EXPECT_EQ(left.pieceIndex, 1);
  EXPECT_EQ(left.waterTarget, 50.0f);
  EXPECT_GE(left.wavePhaseA, 0.0f);
  // 6.28 is just above 2π, so the phase lies within one turn.
  EXPECT_LT(left.wavePhaseA, 6.28f);
}

TEST_F(BoardTest, RoundStartUsesTheRoundSeedOfEachSide) {
  left.startRound(table, fixedSeed(left, 0));
  const int colourLeft = left.grid[5].colour;
  KRandom::Seed(fixedSeed(left, 0));
  left.reset();
  // Seeding KRandom with the round seed and then calling reset gives the same colours as
  // startRound.
  EXPECT_EQ(left.grid[5].colour, colourLeft);
}

TEST_F(BoardTest, KeySetsScoresAndRoundWins) {
  struct Case {
    int slot, players;
    uint8_t turn, leftKey, rightKey, drop, alt;
  } cases[] = {
      {2, 1, kKeySpace, kKeyLeft, kKeyRight, kKeyDown, kKeyRightControl},
      {1, 1, kKeyLeftControl, kKeyZ, kKeyC, kKeyX, kKeyLeftShift},
      {2, 2, kKeyLeftControl, kKeyZ, kKeyC, kKeyX, kKeyLeftShift},
      {1, 2, kKeySpace, kKeyLeft, kKeyRight, kKeyDown, kKeyRightControl},
  };
  for (const Case& c : cases) {
    left.setKeys(c.slot, c.players);
    EXPECT_EQ(left.keyTurn, c.turn);
    EXPECT_EQ(left.keyLeft, c.leftKey);
    EXPECT_EQ(left.keyRight, c.rightKey);
    EXPECT_EQ(left.keyDrop, c.drop);
    EXPECT_EQ(left.keyTurnAlt, c.alt);
  }
  left.clearScore();
  EXPECT_EQ(left.addScore(5), 5);
  // The score does not go below zero: 5 - 9 gives 0, while roundPoints keeps the full -4.
  EXPECT_EQ(left.addScore(-9), 0);
  EXPECT_EQ(left.roundPoints, -4);
  EXPECT_EQ(left.addRoundWins(1), 1);
  EXPECT_EQ(left.addRoundWins(-99), 0);
  left.setWaterSetting(30.0f);
  // Setting the water to 30 puts both the target and the level at 100 - 30 = 70.
  EXPECT_EQ(left.waterTarget, 70.0f);
  EXPECT_EQ(left.waterLevel, 70.0f);
}

TEST(GridTextTest, RoundTripAndRejects) {
  const std::string text = bottomRows(R"(
      #.....
      abcdef
      klmnop
      uvwxy.)");
  Grid g;
  ASSERT_TRUE(gridFromText(text, RuleSet::groups, g));
  EXPECT_EQ(gridToText(g), text);
  const Cell& v = g[cellIndex(1, 10)];
  EXPECT_EQ(v.kind, 5);
  EXPECT_EQ(v.colour, 1);
  EXPECT_EQ(v.frame, 4);
  EXPECT_TRUE(g[cellIndex(0, 7)].black());
  EXPECT_EQ(g[cellIndex(0, 7)].frame, 136);
  ASSERT_TRUE(gridFromText(text, RuleSet::pairs, g));
  // The same letter '#' gets a different frame under each rule set.
  EXPECT_EQ(g[cellIndex(0, 7)].frame, 96);  // the pair game's black drop
  Grid before = g;
  EXPECT_FALSE(gridFromText("......\n", RuleSet::pairs, g));                          // too few rows
  EXPECT_FALSE(gridFromText(bottomRows("abcdez"), RuleSet::pairs, g));                // 'z' is no drop
  EXPECT_FALSE(gridFromText(bottomRows("abcde"), RuleSet::pairs, g));                 // short row
  // The grid has eleven rows, so a twelfth is refused.
  EXPECT_FALSE(gridFromText(bottomRows("......") + "......\n", RuleSet::pairs, g));  // twelve rows
  // Each refused text left the grid exactly as it was.
  EXPECT_EQ(gridToText(g), gridToText(before));
}
