/*
 * Writes a file whole by filling a temporary file in the same folder, syncing it, making it
 * world-readable and renaming it over the target, after creating any missing folders. A test hook
 * can run between the finished temporary file and the rename. On any failure the temporary file is
 * unlinked and errno is set back to the first error seen.
 */
#include "engine/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

BeforeRenameHook beforeRenameHook = nullptr;

// Loops because write may accept fewer bytes than asked. EINTR retries the same remaining bytes;
// any other error stops with errno left as write set it.
bool writeAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Returns "." for a bare name and "/" for a path such as "/x". Those two parents equal their own
// path, which is what ends the recursion in MakeFolders.
std::string parentOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool MakeFolders(const std::string& path) {
  if (path.empty()) {
    errno = ENOENT;
    return false;
  }
  struct stat info;
  if (stat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return true;
    errno = ENOTDIR;
    return false;
  }
  const std::string parent = parentOf(path);
  if (parent != path && !MakeFolders(parent)) return false;
  // Accepting EEXIST covers a folder that was created by someone else between the stat above and
  // this mkdir.
  return mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

bool WriteFileAtomically(const std::string& path, const void* data, size_t size) {
  if (path.empty() || path.back() == '/') {
    errno = EISDIR;
    return false;
  }
  const std::string folder = parentOf(path);
  if (!MakeFolders(folder)) return false;
  std::string temp = path + ".XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) return false;
  bool ok = writeAll(fd, static_cast<const char*>(data), size) && fsync(fd) == 0;
  // Saved straight after the write and fsync, so a later successful close cannot replace the
  // reason for an earlier failure.
  int error = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  // mkstemp makes the file private; settings and replays are ordinary files.
  if (ok && chmod(temp.c_str(), 0644) != 0) {
    ok = false;
    error = errno;
  }
  if (ok && beforeRenameHook) beforeRenameHook(temp.c_str());
  // The rename swaps in the complete file in one step. Syncing the folder afterwards makes the new
  // name durable, but a failure of that sync is not reported.
  if (ok && rename(temp.c_str(), path.c_str()) == 0) {
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
      fsync(dir);
      close(dir);
    }
    return true;
  }
  // Only a failed rename still needs its errno captured here, because unlink below may overwrite
  // errno.
  if (ok) error = errno;
  unlink(temp.c_str());
  errno = error;
  return false;
}

void SetBeforeRenameHookForTesting(BeforeRenameHook hook) { beforeRenameHook = hook; }
