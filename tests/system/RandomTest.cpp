/*
 * Checks that KRandom gives a fixed sequence from a seed, replays it after reseeding, and keeps a
 * draw count that seeding does not reset. Seed 0 followed by one draw leaves the state at 12345,
 * and the output is state bits 16 to 30, so every draw falls in 0 to `kMax`.
 */
#include <gtest/gtest.h>

#include "engine/KRandom.h"

TEST(RandomTest, KnownDrawsFromSeedOne) {
  KRandom::Seed(1);
  for (int expected : {16838, 5758, 10113, 17515, 31051}) EXPECT_EQ(KRandom::Next(), expected);
}

TEST(RandomTest, ReseedingReplaysAndCountsDraws) {
  KRandom::Seed(12345);
  int first[3] = {KRandom::Next(), KRandom::Next(), KRandom::Next()};
  uint64_t before = KRandom::DrawCount();
  KRandom::Seed(12345);
  for (int value : first) EXPECT_EQ(KRandom::Next(), value);
  // Seeding again does not reset the count: it grows by the three replayed draws.
  EXPECT_EQ(KRandom::DrawCount(), before + 3);
}

TEST(RandomTest, StaysInRangeAndWraps) {
  // The largest 32-bit seed checks that the state arithmetic wraps and draws still stay in range.
  KRandom::Seed(0xffffffffu);
  for (int i = 0; i < 1000; ++i) {
    int v = KRandom::Next();
    ASSERT_GE(v, 0);
    ASSERT_LE(v, KRandom::kMax);
  }
  KRandom::Seed(0);
  EXPECT_EQ(KRandom::Next(), (12345 >> 16) & 0x7fff);
  EXPECT_EQ(KRandom::State(), 12345u);
}
