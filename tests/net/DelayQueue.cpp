/*
 * Each arrival gets a number in arrival order, and lost and refused packets count too. The loss
 * draw comes first, then the held bound, then the jittered due time. popDue takes from a heap
 * ordered by due time, then by arrival number.
 */
#include "tests/net/DelayQueue.h"

#include <algorithm>

#include "engine/KMemoryLink.h"

DelayQueue::Fate DelayQueue::arrive(uint32_t id, int64_t nowUs) {
  const uint64_t n = arrived_++;
  if (KMemoryNet::Mix(shape_.seed, n, 1) % 1000000 < shape_.lossPpm) {
    ++lost_;
    return Fate::lost;
  }
  if (held_.size() >= shape_.maxHeld) {
    ++refused_;
    return Fate::refused;
  }
  int64_t delay = shape_.delayUs;
  if (shape_.jitterUs > 0) {
    const uint64_t span = 2 * static_cast<uint64_t>(shape_.jitterUs) + 1;
    // The offset is drawn from span values centred on zero. For example, a jitter of 10000 µs
    // gives a span of 20001, so the offset runs from -10000 to +10000 µs.
    delay += static_cast<int64_t>(KMemoryNet::Mix(shape_.seed, n, 2) % span) - shape_.jitterUs;
  }
  held_.push({nowUs + std::max<int64_t>(delay, 0), n, id});
  mostHeld_ = std::max(mostHeld_, held_.size());
  return Fate::held;
}

bool DelayQueue::popDue(int64_t nowUs, uint32_t* id) {
  if (held_.empty() || held_.top().due > nowUs) return false;
  *id = held_.top().id;
  held_.pop();
  return true;
}
