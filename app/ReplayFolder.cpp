#include "app/ReplayFolder.h"

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "engine/KSystem.h"
#include "engine/UserFolders.h"
#include "match/ReplayFile.h"
#include "screens/ReplayViewer.h"

namespace {

constexpr const char* kSuffix = ".vsr";

bool isReplayName(const std::string& name) {
  const size_t n = std::char_traits<char>::length(kSuffix);
  return name.size() > n && name.compare(name.size() - n, n, kSuffix) == 0 && name[0] != '.';
}

// "2026-12-14_10-31-07.vsr"; more files of the same second get "_002",
// "_003" ..., numbered after every file of that second already there, so
// the name order stays the age order.
std::string freshName(const std::string& folder, const std::vector<std::string>& names) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  const size_t length = std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
  int next = 1;
  for (const std::string& name : names) {
    if (name.compare(0, length, stamp) != 0) continue;
    const int n = name[length] == '_' ? std::atoi(name.c_str() + length + 1) : 1;
    next = std::max(next, n + 1);
  }
  if (next == 1) return folder + "/" + stamp + kSuffix;
  char counter[16];
  std::snprintf(counter, sizeof counter, "_%03d", next);
  return folder + "/" + stamp + counter + kSuffix;
}

}  // namespace

std::string replayFolder() { return GetUserDataFolder() + "/replays"; }

std::vector<std::string> replayFiles(const std::string& folder) {
  std::vector<std::string> names;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
  if (!dir) return names;
  while (const dirent* entry = readdir(dir.get()))
    if (isReplayName(entry->d_name)) names.push_back(entry->d_name);
  // The names are local date and time, so their order is the age order.
  std::sort(names.begin(), names.end());
  return names;
}

void keepReplay(const Replay& replay) {
  const std::string folder = replayFolder();
  const std::string path = freshName(folder, replayFiles(folder));
  if (!saveReplay(path, replay)) {
    std::fprintf(stderr, "vessa: could not write the replay %s\n", path.c_str());
    return;
  }
  const std::vector<std::string> names = replayFiles(folder);
  for (size_t i = 0; i + kReplaysKept < names.size(); ++i) std::remove((folder + "/" + names[i]).c_str());
}

std::string newestReplay() {
  const std::vector<std::string> names = replayFiles(replayFolder());
  return names.empty() ? "" : replayFolder() + "/" + names.back();
}

bool readReplayFile(const std::string& path, Replay& replay) {
  std::string error;
  if (loadReplay(path, replay, error)) return true;
  ReportError("Replay", error.c_str());
  return false;
}

bool watchReplayFile(const std::string& path) {
  Replay replay;
  if (!readReplayFile(path, replay)) return false;
  watchReplay(replay);
  return true;
}
