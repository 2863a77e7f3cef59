#include "engine/UserFolders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "engine/KSystem.h"

namespace {

constexpr const char* kGameFolderName = "vessa";

// $VARIABLE when it holds an absolute path (the XDG rule), else
// $HOME/fallback.
std::string xdgFolder(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  if (value && value[0] == '/') return std::string(value) + "/" + kGameFolderName;
  const char* home = std::getenv("HOME");
  std::string base = home && home[0] ? home : "/tmp";
  return base + "/" + fallback + "/" + kGameFolderName;
}

bool baseFolderWritable() { return access(GetBaseFolder().c_str(), W_OK) == 0; }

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

std::string parentOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::string GetSettingsFolder() {
  return baseFolderWritable() ? GetBaseFolder() : xdgFolder("XDG_CONFIG_HOME", ".config");
}

std::string GetUserDataFolder() {
  return baseFolderWritable() ? GetBaseFolder() : xdgFolder("XDG_DATA_HOME", ".local/share");
}

bool MakeFolders(const std::string& path) {
  if (path.empty()) return false;
  struct stat info;
  if (stat(path.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
  const std::string parent = parentOf(path);
  if (parent != path && !MakeFolders(parent)) return false;
  return mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

bool WriteFileAtomically(const std::string& path, const void* data, size_t size) {
  const std::string folder = parentOf(path);
  if (!MakeFolders(folder)) return false;
  std::string temp = path + ".XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) return false;
  bool ok = writeAll(fd, static_cast<const char*>(data), size) && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  // mkstemp makes the file private; settings and replays are ordinary files.
  ok = ok && chmod(temp.c_str(), 0644) == 0;
  if (ok && rename(temp.c_str(), path.c_str()) == 0) {
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
      fsync(dir);
      close(dir);
    }
    return true;
  }
  unlink(temp.c_str());
  return false;
}
