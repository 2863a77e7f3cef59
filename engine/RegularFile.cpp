/*
 * Reads a file only after checking twice that it is a regular file: once by path, and again on the
 * opened descriptor. The Descriptor guard closes the file on every return. refuseKind and failed
 * fill `why` and return the value the caller passes back.
 */
#include "engine/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

bool refuseKind(mode_t mode, std::string& why) {
  if (S_ISREG(mode)) return false;
  why = S_ISDIR(mode) ? "a folder, not a file" : "not a regular file";
  // errno is set for the refusals too, so callers can test it the same way as for a failed stat.
  errno = S_ISDIR(mode) ? EISDIR : EINVAL;
  return true;
}

bool failed(std::string& why) {
  why = std::strerror(errno);
  return false;
}

}  // namespace

bool ReadRegularFile(const std::string& path, size_t limit, std::vector<uint8_t>& bytes, std::string& why) {
  bytes.clear();
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return failed(why);
  if (refuseKind(info.st_mode, why)) return false;
  // Whatever took the file's place since the look above, this open returns
  // at once (a FIFO without a writer included) and is looked at again.
  const Descriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.get() < 0) return failed(why);
  // fstat looks at the object that was actually opened, which may not be the one stat saw.
  if (fstat(file.get(), &info) != 0) return failed(why);
  if (refuseKind(info.st_mode, why)) return false;
  uint8_t block[65536];
  // Stopping at the limit leaves the rest of a longer file unread, and the call still returns
  // true.
  while (bytes.size() < limit) {
    const ssize_t n = read(file.get(), block, std::min(sizeof block, limit - bytes.size()));
    // A read cut short by a signal is simply retried.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return failed(why);
    if (n == 0) break;
    bytes.insert(bytes.end(), block, block + n);
  }
  return true;
}
