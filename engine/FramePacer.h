// Keeps flips at least one frame period apart on the millisecond clock
// without spinning a core: one sleep to the tick of the deadline, each wake
// costing the system a switch. Where the system oversleeps, it sleeps until
// shortly before instead and naps from one tick to the next; that margin
// grows with the oversleep and shrinks again slowly.
#pragma once

#include <cstdint>

class FramePacer {
 public:
  using Clock = uint32_t (*)();
  using Sleeper = void (*)(uint32_t microseconds);

  constexpr FramePacer(uint32_t periodMs, Clock clock, Sleeper sleeper = SleepMicroseconds)
      : period_(periodMs), clock_(clock), sleeper_(sleeper), margin_(kMinMargin) {}

  // `now` is the clock read when the flip began. When it lies within one
  // period of the last stamp, waits until a whole period has passed since
  // that stamp; the first flip (stamp 0) does not wait.
  void Wait(uint32_t now);
  // Records the end of this flip.
  void Stamp();

  uint32_t LastStamp() const { return last_; }
  uint32_t MarginMicroseconds() const { return margin_; }

  static void SleepMicroseconds(uint32_t microseconds);

 private:
  static constexpr uint32_t kMinMargin = 300;

  uint32_t period_;
  Clock clock_;
  Sleeper sleeper_;
  uint32_t last_ = 0;
  uint32_t margin_;
};
