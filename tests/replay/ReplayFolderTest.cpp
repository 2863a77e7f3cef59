// The game's replays folder: every kept match gets its own file, the newest
// hundred of the game's own recordings stay by the time they ended, nothing
// else is ever removed, a folder that cannot be written costs only the
// recording, and a refused file reaches the player as one error box.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "app/ReplayFolder.h"
#include "app/ReplayNotice.h"
#include "engine/BuildId.h"
#include "engine/KSystem.h"
#include "match/ReplayFile.h"
#include "tests/system/FifoGuard.h"
#include "tests/system/TempFolder.h"
#include "match/RulesVersion.h"

namespace {

class Reports : public KErrorSink {
 public:
  std::vector<std::string> texts;
  void Report(const char*, const char* text) override { texts.push_back(text); }
};

class ReplayFolderTest : public ::testing::Test {
 protected:
  // A writable game folder with its data beside it, as the build tree is,
  // keeps its replays beside itself.
  void SetUp() override { SetErrorSink(&reports); }
  void TearDown() override { SetErrorSink(nullptr); }
  TempFolder folder;
  const std::string base = folder.path();
  Reports reports;
};

Replay smallReplay(uint32_t frames) {
  Replay r;
  r.buildId = rulesVersion();
  r.frames = frames;
  for (std::vector<ReplayRun>& runs : r.runs) runs.push_back({frames, BoardInput()});
  return r;
}

TEST_F(ReplayFolderTest, KeepsEveryMatchInItsOwnFileAndOnlyTheNewestHundred) {
  EXPECT_EQ(newestReplay(), "");
  EXPECT_EQ(replayFolder(), base + "/replays");
  // More matches than kept, some within the same second: names never clash.
  for (uint32_t n = 1; n <= kReplaysKept + 5; ++n) keepReplay(smallReplay(n));
  EXPECT_EQ(recordingsIn(replayFolder()).size(), kReplaysKept);
  Replay newest;
  std::string error;
  ASSERT_TRUE(loadReplay(newestReplay(), newest, error)) << error;
  EXPECT_EQ(newest.frames, kReplaysKept + 5);
  EXPECT_TRUE(reports.texts.empty());
  // Other files of the folder are left alone.
  std::ofstream(replayFolder() + "/notes.txt") << "mine";
  keepReplay(smallReplay(1));
  EXPECT_EQ(access((replayFolder() + "/notes.txt").c_str(), F_OK), 0);
}

TEST_F(ReplayFolderTest, AFolderThatCannotBeWrittenCostsOnlyTheRecordingAndSaysWhy) {
  // A file where the folder should be.
  std::ofstream(base + "/replays") << "in the way";
  errno = 0;
  EXPECT_FALSE(keepReplay(smallReplay(10)));
  EXPECT_EQ(errno, ENOTDIR);
  EXPECT_EQ(newestReplay(), "");
  EXPECT_TRUE(reports.texts.empty());
}

bool writeText(const char* path, const std::string& text) {
  const int fd = open(path, O_WRONLY);
  if (fd < 0) return false;
  const bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  return ok;
}

// A mount namespace of this process's own: as root at once, else inside a
// user namespace where this user is root.
bool ownMountNamespace() {
  if (unshare(CLONE_NEWNS) == 0) return true;
  const uid_t uid = getuid();
  const gid_t gid = getgid();
  return unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0 && writeText("/proc/self/setgroups", "deny") &&
         writeText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") &&
         writeText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
}

// A disk that is really full, and one mounted read-only: a small tmpfs as
// the replays folder, in a child process of the test's own so that nothing
// else sees it. The write fails with the system's reason and the notice
// names it.
TEST_F(ReplayFolderTest, AFullOrReadOnlyDiskIsToldAsSuch) {
  const std::string folder = replayFolder();
  std::filesystem::create_directories(folder);
  const struct {
    const char* what;
    unsigned long flags;
    int error;
    NoticeReason reason;
  } cases[] = {{"full", 0, ENOSPC, NoticeReason::diskFull}, {"read-only", MS_RDONLY, EROFS, NoticeReason::readOnly}};
  for (const auto& c : cases) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (!ownMountNamespace() || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
          mount("vessa-test", folder.c_str(), "tmpfs", 0, "size=64k") != 0)
        _exit(77);
      std::ofstream filler(folder + "/filler", std::ios::binary);
      const std::string block(4096, 'x');
      for (int i = 0; i < 64 && filler.write(block.data(), static_cast<std::streamsize>(block.size())); ++i) {
      }
      filler.close();
      if (c.flags && mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | c.flags, nullptr) != 0) _exit(77);
      const bool kept = keepReplay(smallReplay(10));
      const int error = errno;
      _exit(!kept && error == c.error && noticeReason(error) == c.reason ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no mount namespace for a test on this system";
    EXPECT_EQ(WEXITSTATUS(status), 0) << c.what;
  }
  EXPECT_EQ(newestReplay(), "");
}

// What a folder holds before a match, and what is gone after it.
enum class Kind { recording, firstFormat, kept, playerFile, emptyFolder, fullFolder, link, fifo };

struct Entry {
  std::string name;
  Kind kind = Kind::recording;
  int64_t age = 0;  // seconds between its end and the match
};

std::string numbered(const char* stamp, int n) {
  char name[64];
  std::snprintf(name, sizeof name, "%s_%03d.vsr", stamp, n);
  return name;
}

// `count` recordings of the stamp, numbered from 1, the first the oldest.
std::vector<Entry> recordings(const char* stamp, int count, int64_t oldest) {
  std::vector<Entry> entries;
  for (int n = 1; n <= count; ++n) entries.push_back({numbered(stamp, n), Kind::recording, oldest - n});
  return entries;
}

std::vector<Entry> operator+(std::vector<Entry> a, const std::vector<Entry>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Plain writes: a hundred synced ones take seconds.
void write(const std::string& path, const Replay& r) {
  const std::vector<uint8_t> bytes = encodeReplay(r);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

void make(const std::string& folder, const Entry& e, std::time_t now) {
  const std::string path = folder + "/" + e.name;
  Replay r = smallReplay(30);
  r.endTime = static_cast<uint64_t>(now - e.age);
  switch (e.kind) {
    case Kind::recording:
    case Kind::kept:
    case Kind::playerFile:
      write(path, r);
      break;
    case Kind::firstFormat: {
      // No end time inside: the file's own time stands in for it.
      r.version = 1;
      write(path, r);
      const auto fileTime = std::filesystem::last_write_time(path);
      std::filesystem::last_write_time(path, fileTime - std::chrono::seconds(std::time(nullptr) - now + e.age));
      break;
    }
    case Kind::emptyFolder:
      std::filesystem::create_directory(path);
      break;
    case Kind::fullFolder:
      std::filesystem::create_directory(path);
      write(path + "/inside.vsr", r);
      break;
    case Kind::link:
      write(folder + "/../target.vsr", r);
      std::filesystem::create_symlink("../target.vsr", path);
      break;
    case Kind::fifo:
      ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
      break;
  }
}

TEST_F(ReplayFolderTest, AMatchPrunesOnlyTheOldestOfTheGamesOwnRecordings) {
  const char* const later = "2099-01-01_00-00-00";  // named by a clock far ahead
  const char* const today = "2026-06-01_12-00-00";
  const struct {
    const char* what;
    std::vector<Entry> before;
    std::set<std::string> gone;
  } cases[] = {
      {"names from a clock ahead, end times true", recordings(later, 100, 1000), {numbered(later, 1)}},
      {"a player's own file looks oldest by name",
       std::vector<Entry>{{"1999-my-best.vsr", Kind::playerFile, 900000}} + recordings(today, 100, 1000),
       {numbered(today, 1)}},
      {"folders, a link and a FIFO named as recordings",
       std::vector<Entry>{{"2000-01-01_00-00-00.vsr", Kind::emptyFolder, 0},
                          {"2000-01-01_00-00-01.vsr", Kind::fullFolder, 0},
                          {"2000-01-01_00-00-02.vsr", Kind::link, 900000},
                          {"2000-01-01_00-00-03.vsr", Kind::fifo, 0}} +
           recordings(today, 99, 1000),
       {}},
      {"kept recordings, the oldest of all",
       std::vector<Entry>{{"2001-01-01_00-00-00.kept.vsr", Kind::kept, 900000},
                          {"2001-01-01_00-00-00_002.kept.vsr", Kind::kept, 800000}} +
           recordings(today, 100, 1000),
       {numbered(today, 1)}},
      {"first-format recordings by their file time",
       std::vector<Entry>{{"2002-01-01_00-00-00.vsr", Kind::firstFormat, 10},
                          {"2003-01-01_00-00-00.vsr", Kind::firstFormat, 900000}} +
           recordings(today, 98, 1000),
       {"2003-01-01_00-00-00.vsr"}},
      {"150 recordings", recordings(today, 150, 1000), [&] {
         std::set<std::string> gone;
         for (int n = 1; n <= 51; ++n) gone.insert(numbered(today, n));
         return gone;
       }()},
  };
  for (const auto& c : cases) {
    const TempFolder fresh;
    const std::string folder = replayFolder();
    std::filesystem::create_directories(folder);
    const std::time_t now = std::time(nullptr);
    for (const Entry& e : c.before) make(folder, e, now);
    ASSERT_TRUE(keepReplay(smallReplay(77))) << c.what;
    std::set<std::string> after;
    for (const auto& item : std::filesystem::directory_iterator(folder)) after.insert(item.path().filename());
    for (const Entry& e : c.before)
      EXPECT_EQ(after.count(e.name), c.gone.count(e.name) ? 0u : 1u) << c.what << ": " << e.name;
    ASSERT_EQ(after.size(), c.before.size() + 1 - c.gone.size()) << c.what;
    Replay newest;
    std::string error;
    ASSERT_TRUE(loadReplay(newestReplay(), newest, error)) << c.what << ": " << error;
    EXPECT_EQ(newest.frames, 77u) << c.what;
    // A link's target is never touched.
    for (const Entry& e : c.before) {
      if (e.kind == Kind::link) {
        EXPECT_TRUE(std::filesystem::is_regular_file(fresh.path() + "/target.vsr")) << c.what;
      }
    }
  }
}

TEST_F(ReplayFolderTest, AKeptMarkIsARenameThatNeverOverwrites) {
  ASSERT_TRUE(keepReplay(smallReplay(5)));
  const std::string folder = replayFolder();
  const std::string name = recordingsIn(folder).at(0).name;
  ASSERT_TRUE(setRecordingKept(folder, name, true));
  ASSERT_EQ(recordingsIn(folder).size(), 1u);
  EXPECT_TRUE(recordingsIn(folder)[0].kept);
  const std::string keptName = recordingsIn(folder)[0].name;
  // A recording back under the unkept name blocks the way back.
  std::filesystem::copy_file(folder + "/" + keptName, folder + "/" + name);
  EXPECT_FALSE(setRecordingKept(folder, keptName, false));
  std::filesystem::remove(folder + "/" + name);
  EXPECT_TRUE(setRecordingKept(folder, keptName, false));
  EXPECT_EQ(recordingsIn(folder).at(0).name, name);
  EXPECT_FALSE(setRecordingKept(folder, "1999-my-best.vsr", true));
}

// The replays screen lists each recording with its header, and deletes
// only the game's own recordings: never a player's file, a folder or a
// link that merely carry such a name.
TEST_F(ReplayFolderTest, TheListingCarriesHeadersAndDeletingTakesOnlyTheGamesOwnFiles) {
  Replay played = smallReplay(7);
  played.mode = 2;
  played.ruleSet = RuleSet::water;
  played.resultKnown = true;
  played.roundWins[1] = 2;
  ASSERT_TRUE(keepReplay(played));
  const std::string folder = replayFolder();
  const std::vector<RecordingEntry> listed = recordingsIn(folder);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].error, ReplayError::none);
  EXPECT_EQ(listed[0].header.mode, 2);
  EXPECT_EQ(listed[0].header.ruleSet, RuleSet::water);
  EXPECT_EQ(listed[0].header.roundWins[1], 2);
  EXPECT_EQ(listed[0].header.frames, 7u);
  EXPECT_TRUE(listed[0].header.runs[0].empty());

  std::ofstream(folder + "/1999-my-best.vsr") << "mine";
  std::filesystem::create_directory(folder + "/2026-01-01_00-00-00.vsr");
  std::filesystem::copy_file(folder + "/" + listed[0].name, base + "/outside.vsr");
  std::filesystem::create_symlink(base + "/outside.vsr", folder + "/2026-01-02_00-00-00.vsr");
  struct Case {
    std::string name;
    bool deleted;
  } cases[] = {{"1999-my-best.vsr", false},
               {"2026-01-01_00-00-00.vsr", false},
               {"2026-01-02_00-00-00.vsr", false},
               {"../outside.vsr", false},
               {listed[0].name, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(deleteRecording(folder, c.name), c.deleted) << c.name;
    EXPECT_EQ(std::filesystem::exists(std::filesystem::symlink_status(folder + "/" + c.name)), !c.deleted) << c.name;
  }
  EXPECT_TRUE(std::filesystem::exists(base + "/outside.vsr"));
  EXPECT_TRUE(recordingsIn(folder).empty());
}

TEST_F(ReplayFolderTest, ARefusedFileGetsOneErrorBoxNamingTheFault) {
  const std::string cut = base + "/cut.vsr";
  std::ofstream(cut) << "VSRP";
  const std::string other = base + "/other.vsr";
  Replay r = smallReplay(5);
  r.buildId = "r-0123456789abcdef";
  ASSERT_TRUE(saveReplay(other, r));
  const struct {
    std::string path;
    std::string says;
  } cases[] = {{base + "/missing.vsr", "cannot open"},
               {cut, "truncated"},
               {other, "other rules (rules r-0123456789abcdef; this game plays rules " + rulesVersion() + ")"}};
  for (const auto& c : cases) {
    reports.texts.clear();
    EXPECT_FALSE(watchReplayFile(c.path));
    ASSERT_EQ(reports.texts.size(), 1u) << c.path;
    EXPECT_NE(reports.texts[0].find(c.says), std::string::npos) << reports.texts[0];
  }
}

// A FIFO has no writer to wait for: it is refused before it is opened, also
// when `vessa --replay` names it.
TEST_F(ReplayFolderTest, AFifoIsRefusedAtOnce) {
  const FifoGuard fifo(base + "/pipe.vsr");
  ASSERT_TRUE(fifo.made());
  EXPECT_TRUE(fifo.returnsAtOnce([&] { EXPECT_FALSE(watchReplayFile(base + "/pipe.vsr")); }));
  ASSERT_EQ(reports.texts.size(), 1u);
  EXPECT_NE(reports.texts[0].find("not a regular file"), std::string::npos) << reports.texts[0];
}

}  // namespace
