// The rules of a slow, lossy link, kept apart from the packets: each packet
// that arrives is lost, refused (too many held) or held until a due time,
// the set delay give or take the jitter. Loss and jitter come from a hash
// of a seed and the packet's number in arrival order, so a run loses the
// same packets as far as their order repeats. Times are microseconds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <queue>
#include <vector>

struct LinkShape {
  int64_t delayUs = 0;
  int64_t jitterUs = 0;   // each packet's delay within delay ± jitter, never below 0
  uint32_t lossPpm = 0;   // lost packets, parts per million
  uint32_t seed = 1;
  size_t maxHeld = 1024;  // packets held at once; more are refused
};

class DelayQueue {
 public:
  enum class Fate { held, lost, refused };

  explicit DelayQueue(const LinkShape& shape) : shape_(shape) {}

  Fate arrive(uint32_t id, int64_t nowUs);
  // The held packet due first, when it is due by nowUs.
  bool popDue(int64_t nowUs, uint32_t* id);
  // The due time of the packet due first; -1 when none is held.
  int64_t nextDue() const { return held_.empty() ? -1 : held_.top().due; }
  size_t held() const { return held_.size(); }

  uint64_t arrived() const { return arrived_; }
  uint64_t lost() const { return lost_; }
  uint64_t refused() const { return refused_; }
  size_t mostHeld() const { return mostHeld_; }

 private:
  struct Held {
    int64_t due;
    uint64_t order;  // arrival: ties go first come, first served
    uint32_t id;
    bool operator>(const Held& o) const { return due != o.due ? due > o.due : order > o.order; }
  };

  LinkShape shape_;
  std::priority_queue<Held, std::vector<Held>, std::greater<Held>> held_;
  uint64_t arrived_ = 0;
  uint64_t lost_ = 0;
  uint64_t refused_ = 0;
  size_t mostHeld_ = 0;
};
