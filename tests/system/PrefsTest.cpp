/*
 * Tests prefs.raw, which holds seven little-endian 32-bit fields in the order of `fieldsOf`, 28
 * bytes in all. `loadPrefs` keeps defaults for a missing file or missing whole fields, brings each
 * field into its own range, and copies field five into `menuGameType`. `savePrefs` writes
 * `menuGameType` back into field five. The window and gamepad settings are one byte each, and the
 * window size is a line of text. A FIFO at any of these paths must neither block a load nor a
 * save.
 */
#include <gtest/gtest.h>

#include "app/SettingsFiles.h"
#include "tests/system/FifoGuard.h"
#include "tests/system/TempFolder.h"

namespace {

// Writes each value low byte first: 258 becomes 02 01 00 00.
std::vector<unsigned char> prefsFile(std::initializer_list<int32_t> values) {
  std::vector<unsigned char> bytes;
  for (int32_t v : values)
    for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<unsigned char>(static_cast<uint32_t>(v) >> (8 * b)));
  return bytes;
}

std::vector<int32_t> fieldsOf(const Prefs& p) {
  return {p.sfxLevel, p.musicLevel, p.minGroupRuleSet1, p.minGroupRuleSet2, p.scenery, p.gameType, p.difficulty};
}

class PrefsTest : public ::testing::Test {
 protected:
  // The settings are globals, reset before each test. `folder` is built before SetUp runs, so the
  // base folder already points at the empty temporary folder.
  void SetUp() override {
    prefs = Prefs();
    menuGameType = 1;
    windowed = 1;
    useGamepad = 0;
  }
  TempFolder folder;
};

}  // namespace

TEST_F(PrefsTest, MissingFileKeepsDefaults) {
  loadPrefs();
  // The defaults in file order: sfx 7, music 9, group rules 2 and 4, scenery 0, game type 1,
  // difficulty 0.
  EXPECT_EQ(fieldsOf(prefs), (std::vector<int32_t>{7, 9, 2, 4, 0, 1, 0}));
  EXPECT_EQ(menuGameType, 1);
}

// The first four fields are clamped: sfx 20 becomes 14, music -3 becomes 0, the first rule 9
// becomes 5, the second rule 1 becomes 2. An out-of-range scenery, game type or difficulty becomes
// 0 instead: scenery 9, game type 3 and difficulty -1 all load as 0.
TEST_F(PrefsTest, LoadClampsEachFieldItsOwnWay) {
  struct Case {
    std::vector<int32_t> stored, loaded;
  } cases[] = {
      {{20, -3, 9, 1, 9, 2, -1}, {14, 0, 5, 2, 0, 2, 0}},
      {{-1, 14, 2, 5, 6, 3, 3}, {0, 14, 2, 5, 6, 0, 0}},
      {{3, 4, 3, 3, -5, -1, 2}, {3, 4, 3, 3, 0, 0, 2}},
  };
  for (const Case& c : cases) {
    prefs = Prefs();
    std::vector<unsigned char> bytes;
    for (int32_t v : c.stored) {
      auto one = prefsFile({v});
      bytes.insert(bytes.end(), one.begin(), one.end());
    }
    folder.write("prefs.raw", bytes);
    loadPrefs();
    EXPECT_EQ(fieldsOf(prefs), c.loaded);
    // `menuGameType` follows the loaded, already-corrected game type.
    EXPECT_EQ(menuGameType, c.loaded[5]);
  }
}

TEST_F(PrefsTest, ShortFileTakesWholeFieldsOnly) {
  auto bytes = prefsFile({3, 12, 5});
  // Ten bytes give two whole fields, 3 and 12. The two stray bytes of the third field are ignored,
  // so it keeps its default of 2.
  bytes.resize(10);  // two whole fields and half of the third
  folder.write("prefs.raw", bytes);
  loadPrefs();
  EXPECT_EQ(fieldsOf(prefs), (std::vector<int32_t>{3, 12, 2, 4, 0, 1, 0}));
}

TEST_F(PrefsTest, LongFileReadsTheFirst28Bytes) {
  // The two extra fields past byte 28 are not read.
  auto bytes = prefsFile({1, 2, 3, 4, 5, 0, 2, 99, 99});
  folder.write("prefs.raw", bytes);
  loadPrefs();
  EXPECT_EQ(fieldsOf(prefs), (std::vector<int32_t>{1, 2, 3, 4, 5, 0, 2}));
}

TEST_F(PrefsTest, SaveWritesMenuGameTypeIntoFieldFive) {
  // Field five is written from `menuGameType` (0), not from `prefs.gameType` (2).
  prefs.gameType = 2;  // a match stores its rule set here
  menuGameType = 0;
  prefs.sfxLevel = 11;
  savePrefs();
  EXPECT_EQ(folder.read("prefs.raw"), prefsFile({11, 9, 2, 4, 0, 0, 0}));
}

TEST_F(PrefsTest, OneByteSettingsRoundTrip) {
  // A value of 7 stays 7 when loaded, which shows no clamping of these bytes.
  folder.write("data/fullscreen.stt", {7});
  folder.write("data/gamepad.stt", {1});
  loadWindowedSetting();
  loadGamepadSetting();
  EXPECT_EQ(windowed, 7);
  EXPECT_EQ(useGamepad, 1);
  windowed = 0;
  saveWindowedSetting();
  saveGamepadSetting();
  EXPECT_EQ(folder.read("data/fullscreen.stt"), (std::vector<unsigned char>{0}));
  EXPECT_EQ(folder.read("data/gamepad.stt"), (std::vector<unsigned char>{1}));
}

TEST_F(PrefsTest, MissingSettingsKeepCurrentValues) {
  // With no files, the values set in SetUp are left as they are.
  loadWindowedSetting();
  loadGamepadSetting();
  EXPECT_EQ(windowed, 1);
  EXPECT_EQ(useGamepad, 0);
}

// A FIFO where a settings file belongs would hold the game before its first
// window until something wrote to it; it is passed over at once, as a
// missing file is, and saving puts a real file in its place.
TEST_F(PrefsTest, AFifoInASettingsFilesPlaceIsPassedOverAtOnce) {
  // For each settings file, a FIFO stands in its place. The load must leave the defaults
  // untouched, and the save must put a regular file of the full size there: 28 bytes for prefs.raw
  // and 1 byte for the others.
  const struct {
    const char* name;
    void (*load)();
    void (*save)();
  } cases[] = {{"prefs.raw", loadPrefs, savePrefs},
               {"data/fullscreen.stt", loadWindowedSetting, saveWindowedSetting},
               {"data/gamepad.stt", loadGamepadSetting, saveGamepadSetting}};
  for (const auto& c : cases) {
    const FifoGuard fifo(folder.path() + "/" + c.name);
    ASSERT_TRUE(fifo.made()) << c.name;
    EXPECT_TRUE(fifo.returnsAtOnce(c.load)) << c.name << " waited for a writer";
    EXPECT_EQ(fieldsOf(prefs), (std::vector<int32_t>{7, 9, 2, 4, 0, 1, 0})) << c.name;
    EXPECT_EQ(windowed, 1) << c.name;
    EXPECT_EQ(useGamepad, 0) << c.name;
    EXPECT_TRUE(fifo.returnsAtOnce(c.save)) << c.name << " waited for a reader";
    const std::string path = folder.path() + "/" + c.name;
    ASSERT_TRUE(std::filesystem::is_regular_file(path)) << c.name;
    EXPECT_EQ(std::filesystem::file_size(path), std::string(c.name) == "prefs.raw" ? 28u : 1u) << c.name;
  }
}

TEST_F(PrefsTest, WindowSizeRoundTripsAndDamageGivesTheDefault) {
  // The size is width, height and whether the window is maximised.
  saveWindowSize({1280, 960, true});
  KWindowSize size = loadWindowSize();
  EXPECT_EQ(size.width, 1280);
  EXPECT_EQ(size.height, 960);
  EXPECT_TRUE(size.maximised);
  // Full screen (or no window) has no size to remember: the file stays.
  saveWindowSize({});
  EXPECT_EQ(loadWindowSize().width, 1280);

  // Each text is rejected and gives width 0 and not maximised. The cases cover a missing field,
  // the wrong separator, a maximised value other than 0 or 1, a zero, negative or oversized width,
  // and a missing final newline.
  const char* damaged[] = {"", "1280 960", "1280x960 0\n", "1280 960 2\n", "0 480 0\n", "-640 480 0\n",
                           "99999 480 0\n", "1280 960 0", "\xff\xfe\x00"};
  for (const char* text : damaged) {
    const std::string bytes(text);
    folder.write("data/window.stt", std::vector<unsigned char>(bytes.begin(), bytes.end()));
    size = loadWindowSize();
    EXPECT_EQ(size.width, 0) << '"' << text << '"';
    EXPECT_FALSE(size.maximised) << '"' << text << '"';
  }
  KWindowSize untouched{800, 600, false};
  // A failed parse leaves the target as it was, so width stays 800.
  EXPECT_FALSE(windowSizeFromText("640 480 0 trailing\n", untouched));
  EXPECT_EQ(untouched.width, 800);
  EXPECT_TRUE(windowSizeFromText(windowSizeToText({1920, 1080, false}), untouched));
  EXPECT_EQ(untouched.height, 1080);
}
