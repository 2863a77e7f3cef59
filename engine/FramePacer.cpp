#include "engine/FramePacer.h"

#include <time.h>

#include <cerrno>

#include <chrono>

namespace {

constexpr uint32_t kNapMicroseconds = 100;
constexpr uint32_t kMaxMargin = 4000;

}  // namespace

void FramePacer::Wait(uint32_t now) {
  if (period_ == 0 || now - last_ > period_) return;
  for (;;) {
    uint32_t elapsed = clock_() - last_;
    if (elapsed >= period_) return;
    // The deadline is at least (remaining - 1) ms away: the clock counts
    // whole milliseconds.
    int64_t coarse = int64_t{period_ - elapsed - 1} * 1000 - margin_;
    if (coarse <= 0) {
      sleeper_(kNapMicroseconds);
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
