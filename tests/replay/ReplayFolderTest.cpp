// The game's replays folder: every kept match gets its own file, the newest
// hundred stay, a folder that cannot be written costs only the recording,
// and a refused file reaches the player as one error box.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/ReplayFolder.h"
#include "engine/BuildId.h"
#include "engine/KSystem.h"
#include "match/ReplayFile.h"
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
  const std::vector<std::string> names = replayFiles(replayFolder());
  EXPECT_EQ(names.size(), kReplaysKept);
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

TEST_F(ReplayFolderTest, AFolderThatCannotBeWrittenCostsOnlyTheRecording) {
  // A file where the folder should be.
  std::ofstream(base + "/replays") << "in the way";
  keepReplay(smallReplay(10));
  EXPECT_EQ(newestReplay(), "");
  EXPECT_TRUE(reports.texts.empty());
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

}  // namespace
