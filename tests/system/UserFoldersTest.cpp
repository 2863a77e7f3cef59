// Where the game reads its data and keeps its settings, installed or beside
// itself, and what a settings write leaves behind when it fails.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/SettingsFiles.h"
#include "engine/KSystem.h"
#include "engine/UserFolders.h"
#include "tests/ErrorRecorder.h"
#include "tests/system/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    hadOld_ = old != nullptr;
    if (old) old_ = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    if (hadOld_) setenv(name_, old_.c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  bool hadOld_;
  std::string old_;
};

std::vector<unsigned char> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> filesUnder(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (!entry.is_directory()) names.push_back(fs::relative(entry.path(), folder).string());
  std::sort(names.begin(), names.end());
  return names;
}

// An installed game in a temporary prefix: the executable's folder games/
// holds no data, the data is in share/games/vessa, the player's folders are
// under home/.
class InstalledGame : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root.path() + "/games");
    fs::create_directories(root.path() + "/share/games/vessa/gfx");
    fs::create_directories(home());
    SetBaseFolderForTesting(root.path() + "/games");
    prefs = Prefs();
    menuGameType = 1;
    windowed = 1;
    useGamepad = 0;
  }
  void TearDown() override { SetBeforeRenameHookForTesting(nullptr); }

  std::string home() const { return root.path() + "/home"; }
  std::string config() const { return home() + "/.config/vessa"; }

  TempFolder root;
  ScopedEnv homeVar{"HOME", (root.path() + "/home").c_str()};
  ScopedEnv configVar{"XDG_CONFIG_HOME", nullptr};
  ScopedEnv dataVar{"XDG_DATA_HOME", nullptr};
};

}  // namespace

TEST_F(InstalledGame, ReadsDataFromTheSharedFolderAndWritesPerUser) {
  EXPECT_EQ(GetDataFolder(), root.path() + "/share/games/vessa");
  EXPECT_STREQ(MakeFullPath("data\\gfx\\crops.tga"), (root.path() + "/share/games/vessa/gfx/crops.tga").c_str());
  EXPECT_FALSE(KeepsFilesBesideGame());
  EXPECT_EQ(GetSettingsFolder(), home() + "/.config/vessa");
  EXPECT_EQ(GetUserDataFolder(), home() + "/.local/share/vessa");

  // The XDG variables count only when they hold absolute paths.
  ScopedEnv relative("XDG_CONFIG_HOME", "relative/config");
  EXPECT_EQ(GetSettingsFolder(), home() + "/.config/vessa");
  ScopedEnv config("XDG_CONFIG_HOME", "/elsewhere/config");
  ScopedEnv data("XDG_DATA_HOME", "/elsewhere/data");
  EXPECT_EQ(GetSettingsFolder(), "/elsewhere/config/vessa");
  EXPECT_EQ(GetUserDataFolder(), "/elsewhere/data/vessa");
}

TEST_F(InstalledGame, DataBesideTheExecutableWins) {
  fs::create_directories(root.path() + "/games/data");
  SetBaseFolderForTesting(root.path() + "/games");
  EXPECT_EQ(GetDataFolder(), root.path() + "/games/data");
  EXPECT_TRUE(KeepsFilesBesideGame());
  EXPECT_EQ(GetSettingsFolder(), root.path() + "/games");
}

TEST_F(InstalledGame, SettingsLiveInTheConfigFolderWithTheSameBytes) {
  loadPrefs();
  loadWindowedSetting();
  EXPECT_EQ(prefs.musicLevel, 9);  // nothing saved yet: the defaults
  EXPECT_EQ(windowed, 1);

  prefs.musicLevel = 3;
  menuGameType = 2;
  windowed = 0;
  useGamepad = 1;
  savePrefs();
  saveWindowedSetting();
  saveGamepadSetting();

  EXPECT_EQ(filesUnder(config()), (std::vector<std::string>{"fullscreen.stt", "gamepad.stt", "prefs.raw"}));
  EXPECT_EQ(filesUnder(root.path() + "/games"), std::vector<std::string>{});
  EXPECT_EQ(filesUnder(root.path() + "/share"), std::vector<std::string>{});
  uint8_t expected[kPrefsBytes];
  prefsToBytes(prefs, expected);
  EXPECT_EQ(readBytes(config() + "/prefs.raw"), std::vector<unsigned char>(expected, expected + kPrefsBytes));
  EXPECT_EQ(fs::status(config() + "/prefs.raw").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);

  prefs = Prefs();
  windowed = 1;
  useGamepad = 0;
  loadPrefs();
  loadWindowedSetting();
  loadGamepadSetting();
  EXPECT_EQ(prefs.musicLevel, 3);
  EXPECT_EQ(menuGameType, 2);
  EXPECT_EQ(windowed, 0);
  EXPECT_EQ(useGamepad, 1);
}

// The three ways a save can fail: killed between the finished temporary file
// and the rename, a full disk, a file where the folder should be.
TEST_F(InstalledGame, AKilledWriteLeavesTheOldFile) {
  prefs.sfxLevel = 1;
  savePrefs();
  const auto old = readBytes(config() + "/prefs.raw");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    SetBeforeRenameHookForTesting([](const char*) { raise(SIGKILL); });
    prefs.sfxLevel = 12;
    savePrefs();
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  EXPECT_EQ(readBytes(config() + "/prefs.raw"), old);

  // The killed run's temporary file stays behind, but the next save works.
  EXPECT_EQ(filesUnder(config()).size(), 2u);
  prefs.sfxLevel = 5;
  savePrefs();
  prefs = Prefs();
  loadPrefs();
  EXPECT_EQ(prefs.sfxLevel, 5);
}

TEST_F(InstalledGame, AFullDiskKeepsTheOldFileAndSaysSo) {
  prefs.sfxLevel = 1;
  savePrefs();
  const auto old = readBytes(config() + "/prefs.raw");
  ErrorRecorder errors;

  // A file size limit below the 28 bytes: the write fails part way, as on a
  // full disk.
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit tiny = saved;
  tiny.rlim_cur = 10;
  signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
  prefs.sfxLevel = 12;
  savePrefs();
  savePrefs();
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, SIG_DFL);

  EXPECT_EQ(readBytes(config() + "/prefs.raw"), old);
  EXPECT_EQ(filesUnder(config()), std::vector<std::string>{"prefs.raw"});
  ASSERT_EQ(errors.boxes.size(), 1u);
  EXPECT_EQ(errors.boxes[0].first, "Settings not saved");
  EXPECT_NE(errors.boxes[0].second.find(config() + "/prefs.raw"), std::string::npos) << errors.boxes[0].second;
}

TEST_F(InstalledGame, AFileInPlaceOfTheFolderIsReportedOnce) {
  fs::create_directories(home() + "/.config");
  std::ofstream(config()) << "not a folder";
  ErrorRecorder errors;
  saveWindowedSetting();
  saveGamepadSetting();
  savePrefs();
  ASSERT_EQ(errors.boxes.size(), 1u);
  EXPECT_NE(errors.boxes[0].second.find(config() + "/fullscreen.stt"), std::string::npos) << errors.boxes[0].second;
  const auto kept = readBytes(config());
  EXPECT_EQ(std::string(kept.begin(), kept.end()), "not a folder");
}
