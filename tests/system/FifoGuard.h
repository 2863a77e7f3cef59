// A FIFO in a file's place, for tests that a read of it comes back at once.
// Should the read wait for a writer after all, the guard plays the writer
// for a moment, so the test fails instead of hanging.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>

class FifoGuard {
 public:
  explicit FifoGuard(std::string path) : path_(std::move(path)) { made_ = mkfifo(path_.c_str(), 0600) == 0; }
  bool made() const { return made_; }

  // True when `read` returned within a few seconds.
  template <class Read>
  bool returnsAtOnce(Read read) const {
    std::future<void> done = std::async(std::launch::async, read);
    if (done.wait_for(std::chrono::seconds(5)) == std::future_status::ready) return true;
    const int writer = open(path_.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) close(writer);
    done.wait();
    return false;
  }

 private:
  std::string path_;
  bool made_ = false;
};
