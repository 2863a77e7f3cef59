#include "engine/UserFolders.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "engine/KSystem.h"

namespace {

constexpr const char* kGameFolderName = "vessa";

// The player's home: $HOME, else the account's entry. Never a shared folder
// such as /tmp, where another user could have put a folder of their own.
std::string homeFolder() {
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return home;
  const passwd* entry = getpwuid(getuid());
  return entry && entry->pw_dir && entry->pw_dir[0] == '/' ? entry->pw_dir : "";
}

// $VARIABLE when it holds an absolute path (the XDG rule), else
// <home>/fallback. Empty when there is no home either.
std::string xdgFolder(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  if (value && value[0] == '/') return std::string(value) + "/" + kGameFolderName;
  const std::string home = homeFolder();
  return home.empty() ? home : home + "/" + fallback + "/" + kGameFolderName;
}

}  // namespace

bool KeepsFilesBesideGame() {
  return IsDataBesideGame() && access(GetBaseFolder().c_str(), W_OK) == 0 &&
         access(GetDataFolder().c_str(), W_OK) == 0;
}

std::string GetSettingsFolder() {
  return KeepsFilesBesideGame() ? GetBaseFolder() : xdgFolder("XDG_CONFIG_HOME", ".config");
}

std::string GetUserDataFolder() {
  return KeepsFilesBesideGame() ? GetBaseFolder() : xdgFolder("XDG_DATA_HOME", ".local/share");
}

