#include "engine/FramePacer.h"

#include <time.h>

#include <cerrno>

#include <chrono>

namespace {

constexpr uint32_t kMaxMargin = 4000;

// The millisecond clock moves on whole milliseconds of the steady clock:
// a nap lasts until the next one, instead of waking often to look.
uint32_t untilNextMillisecond() {
  using namespace std::chrono;
  const auto micros = duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
  return static_cast<uint32_t>(1000 - micros % 1000) + 1;
}

}  // namespace

void FramePacer::Wait(uint32_t now) {
  if (period_ == 0 || now - last_ > period_) return;
  for (;;) {
    uint32_t elapsed = clock_() - last_;
    if (elapsed >= period_) return;
    // The deadline is the tick where the clock reaches a whole period: the
    // rest of this millisecond and the whole ones after it. While the system
    // oversleeps little, one sleep aimed at the tick lands just past it;
    // otherwise it wakes earlier by the extra margin and naps to the tick.
    const int64_t toDeadline = untilNextMillisecond() + int64_t{period_ - elapsed - 1} * 1000;
    const int64_t coarse = toDeadline - (margin_ - kMinMargin);
    if (coarse <= int64_t{kMinMargin}) {
      // One nap to the deadline's tick, not one per tick: each wake costs.
      sleeper_(static_cast<uint32_t>(toDeadline));
      continue;
    }
    auto before = std::chrono::steady_clock::now();
    sleeper_(static_cast<uint32_t>(coarse));
    auto slept = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - before);
    int64_t over = slept.count() - coarse;
    if (over + 200 > int64_t{margin_}) {
      margin_ = static_cast<uint32_t>(over + 200 < kMaxMargin ? over + 200 : kMaxMargin);
    } else {
      margin_ -= (margin_ - kMinMargin) / 16;
    }
  }
}

void FramePacer::Stamp() { last_ = clock_(); }

void FramePacer::SleepMicroseconds(uint32_t microseconds) {
  timespec wanted{static_cast<time_t>(microseconds / 1000000), static_cast<long>(microseconds % 1000000) * 1000};
  while (nanosleep(&wanted, &wanted) != 0 && errno == EINTR) {
  }
}
