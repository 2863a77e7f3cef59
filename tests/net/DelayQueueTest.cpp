/*
 * Tests DelayQueue by feeding one packet per millisecond through play, then checks release times
 * and order, seeded loss, and the held bound.
 */
#include "tests/net/DelayQueue.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int64_t kMs = 1000;

// Every packet that arrives, one every millisecond from 0; what comes out
// by each millisecond after, in order.
struct Outcome {
  std::vector<uint32_t> lost;
  std::vector<uint32_t> released;
  std::vector<int64_t> releasedAt;
};

Outcome play(const LinkShape& shape, uint32_t packets) {
  DelayQueue link(shape);
  Outcome run;
  // The loop runs past the last arrival by the longest possible delay plus one millisecond, so
  // every held packet is due by then. For example, 2000 packets with 40 ms delay and 10 ms jitter
  // stop before 2051000 µs, and the last packet is due by 2049000.
  for (int64_t t = 0; t < packets * kMs + shape.delayUs + shape.jitterUs + kMs; t += kMs) {
    if (t < packets * kMs) {
      const uint32_t id = static_cast<uint32_t>(t / kMs);
      if (link.arrive(id, t) == DelayQueue::Fate::lost) run.lost.push_back(id);
    }
    uint32_t id = 0;
    while (link.popDue(t, &id)) {
      run.released.push_back(id);
      run.releasedAt.push_back(t);
    }
  }
  // Every packet ends up either lost or released, so anything still held means the loop stopped
  // too early.
  EXPECT_EQ(link.held(), 0u);
  return run;
}

TEST(DelayQueue, HoldsEachPacketWithinTheDelayAndJitterAndReleasesInOrderOfDueTime) {
  LinkShape shape;
  shape.delayUs = 40 * kMs;
  shape.jitterUs = 10 * kMs;
  const Outcome run = play(shape, 2000);
  ASSERT_EQ(run.released.size(), 2000u);
  bool reordered = false;
  int64_t shortest = INT64_MAX, longest = 0;
  for (size_t i = 0; i < run.released.size(); ++i) {
    // Packet id i arrived at i milliseconds, so this is its time held to the nearest tick.
    const int64_t held = run.releasedAt[i] - run.released[i] * kMs;
    shortest = std::min(shortest, held);
    longest = std::max(longest, held);
    if (i > 0 && run.released[i] < run.released[i - 1]) reordered = true;
  }
  // Released on the first millisecond at or after the due time, and the
  // jitter spreads over its whole range.
  EXPECT_GE(shortest, 30 * kMs);
  // Releases are checked only on whole milliseconds, so a due time between ticks shows up to one
  // millisecond late. That gives 30 to 31 ms for the least delay and 49 to 50 ms for the most.
  EXPECT_LE(shortest, 31 * kMs);
  EXPECT_GE(longest, 49 * kMs);
  EXPECT_LE(longest, 50 * kMs);
  EXPECT_TRUE(reordered) << "a jitter larger than the gap between packets reorders them";

  // Without jitter, a packet's due time is its arrival plus the delay, so
  // the order stays.
  shape.jitterUs = 0;
  const Outcome steady = play(shape, 500);
  for (size_t i = 0; i < steady.released.size(); ++i) {
    EXPECT_EQ(steady.released[i], i);
    EXPECT_EQ(steady.releasedAt[i], static_cast<int64_t>(i) * kMs + 40 * kMs);
  }
}

TEST(DelayQueue, LosesTheSameSeededShareOfPacketsOnEveryRun) {
  LinkShape shape;
  shape.delayUs = 5 * kMs;
  shape.lossPpm = 30000;
  shape.seed = 24;
  const Outcome first = play(shape, 20000);
  EXPECT_EQ(play(shape, 20000).lost, first.lost);
  // A loss of 30000 ppm on 20000 packets is 600 expected; the margin of 100 allows for the hash's
  // spread.
  EXPECT_NEAR(first.lost.size(), 600, 100);
  EXPECT_EQ(first.released.size() + first.lost.size(), 20000u);
  shape.seed = 25;
  EXPECT_NE(play(shape, 20000).lost, first.lost);

  for (uint32_t ppm : {0u, 1000000u}) {
    shape.lossPpm = ppm;
    // With 0 ppm the remainder test never passes, and with 1000000 ppm it always does, because a
    // remainder modulo a million is below a million.
    EXPECT_EQ(play(shape, 1000).lost.size(), ppm ? 1000u : 0u) << ppm;
  }
}

TEST(DelayQueue, RefusesPacketsBeyondItsBoundUntilSomeAreReleased) {
  LinkShape shape;
  shape.delayUs = 10 * kMs;
  shape.maxHeld = 3;
  DelayQueue link(shape);
  for (uint32_t id = 0; id < 3; ++id) EXPECT_EQ(link.arrive(id, 0), DelayQueue::Fate::held);
  EXPECT_EQ(link.arrive(3, kMs), DelayQueue::Fate::refused);
  uint32_t id = 0;
  // All three packets are due at exactly 10 ms, so one microsecond earlier nothing is due.
  EXPECT_FALSE(link.popDue(10 * kMs - 1, &id));
  ASSERT_TRUE(link.popDue(10 * kMs, &id));
  EXPECT_EQ(id, 0u);
  // With one packet released the queue holds two, so a new arrival fits under the bound of three.
  EXPECT_EQ(link.arrive(4, 10 * kMs), DelayQueue::Fate::held);
  EXPECT_EQ(link.refused(), 1u);
  EXPECT_EQ(link.mostHeld(), 3u);
}

}  // namespace
