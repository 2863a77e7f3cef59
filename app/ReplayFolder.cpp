#include "app/ReplayFolder.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>

#include "engine/KSystem.h"
#include "engine/UserFolders.h"
#include "match/ReplayFile.h"
#include "match/ReplayViewer.h"

namespace {

constexpr const char* kSuffix = ".vsr";

bool isReplayName(const std::string& name) {
  const size_t n = std::char_traits<char>::length(kSuffix);
  return name.size() > n && name.compare(name.size() - n, n, kSuffix) == 0 && name[0] != '.';
}

// "2026-12-14_10-31-07.vsr"; a second file of the same second gets "-2".
std::string freshName(const std::string& folder) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
  std::string path = folder + "/" + stamp + kSuffix;
  for (int n = 2; access(path.c_str(), F_OK) == 0 && n < 100; ++n)
    path = folder + "/" + stamp + "-" + std::to_string(n) + kSuffix;
  return path;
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
  const std::string path = freshName(folder);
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

bool watchReplayFile(const std::string& path) {
  Replay replay;
  std::string error;
  if (!loadReplay(path, replay, error)) {
    ReportError("Replay", error.c_str());
    return false;
  }
  watchReplay(replay);
  return true;
}
