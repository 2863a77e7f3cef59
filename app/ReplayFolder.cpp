/*
 * Keeps the game's match recordings in one folder, named by the local time each match ended, and
 * lists, prunes, deletes and marks them. Every call that reads, renames or removes a file first
 * checks its name with parseRecordingName, so only names in the game's own pattern are touched.
 * keepReplay picks a free name with freshName, writes the file and then prunes. Pruning uses
 * recordingsIn, which reads each file's header through readHeader and sorts the list oldest first.
 * newestReplay takes the last entry of that same order.
 */
#include "app/ReplayFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <tuple>

#include "engine/KSystem.h"
#include "engine/UserFolders.h"
#include "match/ReplayFile.h"
#include "match/RulesVersion.h"
#include "screens/ReplayViewer.h"

namespace {

// Every recording name ends in kSuffix, and a kept one has kKeptMark just before it, so keeping or
// unkeeping a recording is a rename that inserts or strips that mark.
constexpr const char* kSuffix = ".vsr";
constexpr const char* kKeptMark = ".kept";
// '#' stands for a digit.
constexpr const char* kStampPattern = "####-##-##_##-##-##";
// Matches the length of kStampPattern and of what strftime writes for the stamp format in
// freshName.
constexpr size_t kStampLength = 19;

// number is 1 for a bare stamp, so the first file of a second and its later _NNN siblings count
// and sort in one series.
struct RecordingName {
  std::string stamp;
  int number = 1;
  bool kept = false;
};

// An empty range is not digits, so a stamp followed only by an underscore and the suffix is
// refused.
bool digits(const std::string& s, size_t from, size_t to) {
  if (from >= to) return false;
  for (size_t i = from; i < to; ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

// Tests the characters that end at end rather than at the string's end, which lets the parser peel
// off the suffix first and then the kept mark.
bool endsWith(const std::string& s, size_t end, const char* tail) {
  const size_t n = std::strlen(tail);
  return end >= n && s.compare(end - n, n, tail) == 0;
}

// Only the names the game gives: a stamp, an optional "_NNN", an optional
// ".kept" and ".vsr". A player's "1999-my-best.vsr" is none of them.
bool parseRecordingName(const std::string& name, RecordingName& out) {
  if (name.size() < kStampLength || !endsWith(name, name.size(), kSuffix)) return false;
  for (size_t i = 0; i < kStampLength; ++i) {
    const bool digit = name[i] >= '0' && name[i] <= '9';
    if (kStampPattern[i] == '#' ? !digit : name[i] != kStampPattern[i]) return false;
  }
  // Example: a stamp followed by _003.kept.vsr is 32 characters. end starts at 28, removing the
  // kept mark takes it to 23, and the four characters after the stamp are _003, so number is 3.
  size_t end = name.size() - std::strlen(kSuffix);
  out.kept = endsWith(name, end, kKeptMark);
  if (out.kept) end -= std::strlen(kKeptMark);
  out.stamp = name.substr(0, kStampLength);
  out.number = 1;
  if (end == kStampLength) return true;
  // end - kStampLength counts the underscore plus the digits, so at most nine digits pass, which
  // keeps the atoi result within an int.
  if (name[kStampLength] != '_' || !digits(name, kStampLength + 1, end) || end - kStampLength > 10) return false;
  out.number = std::atoi(name.c_str() + kStampLength + 1);
  return true;
}

// The unique_ptr's deleter closes the directory on every return, and a missing or unreadable
// folder gives an empty list. The "." and ".." entries come back too; the callers' name check
// drops them.
std::vector<std::string> entryNames(const std::string& folder) {
  std::vector<std::string> names;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
  if (!dir) return names;
  while (const dirent* entry = readdir(dir.get())) names.emplace_back(entry->d_name);
  return names;
}

// "2026-12-14_10-31-07.vsr"; more files of the same second get "_002",
// "_003" ..., numbered after every name of that second already there, kept
// ones included, so a name is never used twice.
std::string freshName(const std::string& folder) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
  // Example: if the bare stamp name and its _002 sibling are already there, next becomes 3 and the
  // new name ends in _003. A name that starts with the stamp but does not parse still marks the
  // second as taken, so the result is at least _002.
  int next = 1;
  RecordingName parsed;
  bool taken = false;
  for (const std::string& name : entryNames(folder)) {
    if (name.compare(0, kStampLength, stamp) != 0) continue;
    taken = true;
    if (parseRecordingName(name, parsed)) next = std::max(next, parsed.number + 1);
  }
  if (!taken) return std::string(stamp) + kSuffix;
  char counter[16];
  std::snprintf(counter, sizeof counter, "_%03d", std::max(next, 2));
  return std::string(stamp) + counter + kSuffix;
}

// A recording's header and its own end time, whichever build made it (the
// end time 0 when it holds none or cannot be read). False when the file is
// no recording at all.
bool readHeader(const std::string& path, RecordingEntry& entry) {
  // Set first so that every return, the unreadable case included, leaves 0 unless the header
  // supplies a time; recordingsIn then falls back to the modification time.
  entry.endTime = 0;
  std::vector<uint8_t> bytes;
  std::string error;
  // A file that cannot be read is still listed, marked truncated, instead of being hidden.
  if (!readReplayBytes(path, bytes, error)) {
    entry.error = ReplayError::truncated;
    return true;
  }
  Replay& replay = entry.header;
  entry.error = decodeReplay(bytes.data(), bytes.size(), rulesVersion(), replay);
  if (entry.error == ReplayError::notReplay) return false;
  if (entry.error == ReplayError::none || entry.error == ReplayError::otherBuild) entry.endTime = replay.endTime;
  // Swapping with empty vectors releases the memory, which clearing alone would not, since only
  // the header stays in the listing.
  for (std::vector<ReplayRun>& runs : replay.runs) std::vector<ReplayRun>().swap(runs);
  std::vector<uint32_t>().swap(replay.seeds);
  std::vector<ReplayEvent>().swap(replay.events);
  return true;
}

// Removes the oldest of the game's recordings beyond kReplaysKept, counting
// the one just written, which is never among them.
void prune(const std::string& folder, const std::string& written) {
  // The list is oldest first, so the front entries go. Example: with 105 unkept recordings besides
  // the one just written, i runs from 0 to 5 and the six oldest are removed, leaving 99 plus the
  // new one.
  std::vector<RecordingEntry> recordings = recordingsIn(folder);
  recordings.erase(std::remove_if(recordings.begin(), recordings.end(),
                                  [&](const RecordingEntry& r) { return r.kept || r.name == written; }),
                   recordings.end());
  // Only files are unlinked; a folder in a recording's place was never listed.
  for (size_t i = 0; i + kReplaysKept <= recordings.size(); ++i) unlink((folder + "/" + recordings[i].name).c_str());
}

}  // namespace

std::string replayFolder() { return GetUserDataFolder() + "/replays"; }

// A name is listed only if it matches the pattern, is a regular file and has a readable recording
// header. If the header holds no end time, the file's modification time is used, clamped so a time
// before the epoch reads as 0.
std::vector<RecordingEntry> recordingsIn(const std::string& folder) {
  struct Found {
    RecordingEntry entry;
    RecordingName name;
  };
  std::vector<Found> found;
  for (const std::string& name : entryNames(folder)) {
    Found f;
    if (!parseRecordingName(name, f.name)) continue;
    const std::string path = folder + "/" + name;
    struct stat info;
    // Not through a symbolic link: the game never makes one.
    if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    if (!readHeader(path, f.entry)) continue;
    if (f.entry.endTime == 0) f.entry.endTime = static_cast<uint64_t>(std::max<time_t>(info.st_mtime, 0));
    f.entry.name = name;
    f.entry.kept = f.name.kept;
    found.push_back(f);
  }
  // Recordings of one second keep the order of their numbers.
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    // After the end time, ties are broken by stamp, then number, then the full name, so equal
    // times always come out in the same order.
    return std::tie(a.entry.endTime, a.name.stamp, a.name.number, a.entry.name) <
           std::tie(b.entry.endTime, b.name.stamp, b.name.number, b.entry.name);
  });
  std::vector<RecordingEntry> entries;
  for (Found& f : found) entries.push_back(std::move(f.entry));
  return entries;
}

// The end time is at least 1, so a stored 0 keeps meaning that the recording holds none. Pruning
// runs only after a successful write.
bool keepReplay(const Replay& replay) {
  const std::string folder = replayFolder();
  const std::string name = freshName(folder);
  Replay stamped = replay;
  stamped.endTime = static_cast<uint64_t>(std::max<time_t>(std::time(nullptr), 1));
  if (!saveReplay(folder + "/" + name, stamped)) return false;
  prune(folder, name);
  return true;
}

std::string newestReplay() {
  const std::string folder = replayFolder();
  const std::vector<RecordingEntry> recordings = recordingsIn(folder);
  // back() is the newest, because recordingsIn lists oldest first.
  return recordings.empty() ? "" : folder + "/" + recordings.back().name;
}

// Names outside the game's pattern fail with EINVAL, and anything that is not a regular file, a
// symbolic link included, fails with EPERM. A failed lstat or unlink leaves its own errno.
bool deleteRecording(const std::string& folder, const std::string& name) {
  RecordingName parsed;
  if (!parseRecordingName(name, parsed)) {
    errno = EINVAL;
    return false;
  }
  const std::string path = folder + "/" + name;
  struct stat info;
  if (lstat(path.c_str(), &info) != 0) return false;
  if (!S_ISREG(info.st_mode)) {
    errno = EPERM;
    return false;
  }
  return unlink(path.c_str()) == 0;
}

bool setRecordingKept(const std::string& folder, const std::string& name, bool kept) {
  RecordingName parsed;
  if (!parseRecordingName(name, parsed)) {
    errno = EINVAL;
    return false;
  }
  // If the recording is already in the wanted state, this returns true without looking at the
  // file.
  if (parsed.kept == kept) return true;
  const size_t end = name.size() - std::strlen(kSuffix);
  const std::string renamed =
      kept ? name.substr(0, end) + kKeptMark + kSuffix : name.substr(0, end - std::strlen(kKeptMark)) + kSuffix;
  // RENAME_NOREPLACE makes the rename fail with EEXIST instead of overwriting a file that already
  // has the new name.
  return renameat2(AT_FDCWD, (folder + "/" + name).c_str(), AT_FDCWD, (folder + "/" + renamed).c_str(),
                   RENAME_NOREPLACE) == 0;
}

// The loader's message goes to ReportError, so the caller only sees false.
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
