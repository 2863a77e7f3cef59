// An auto-reset event: one Signal wakes one Wait, and signals that nobody
// waited for collapse into one. The audio callback signals it, so Signal
// only holds the lock for the moment it takes to set a flag.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

class SoundEvent {
 public:
  void Signal() {
    {
      std::lock_guard<std::mutex> hold(lock_);
      signalled_ = true;
    }
    wake_.notify_one();
  }

  // True when the event came within the time; it is reset on the way out.
  bool Wait(int milliseconds) {
    std::unique_lock<std::mutex> hold(lock_);
    const bool came = wake_.wait_for(hold, std::chrono::milliseconds(milliseconds),
                                     [this] { return signalled_; });
    signalled_ = false;
    return came;
  }

 private:
  std::mutex lock_;
  std::condition_variable wake_;
  bool signalled_ = false;
};
