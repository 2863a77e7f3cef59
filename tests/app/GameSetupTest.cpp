#include "app/SettingsFiles.h"
#include "tests/app/MenuTestFixture.h"
#include "tests/system/TempFolder.h"

namespace {

// The choosers read the mouse shifted by (-8, -4): window positions inside
// each control.
struct Spot {
  int x, y;
};
constexpr Spot kGameType[3] = {{62 + 5, 264 + 5}, {282 + 5, 264 + 5}, {454 + 5, 264 + 5}};
constexpr Spot kGameTypePicture[3] = {{68 + 5, 164 + 5}, {258 + 5, 164 + 5}, {443 + 5, 164 + 5}};
constexpr Spot kDifficulty[3] = {{258 + 5, 364 + 5}, {358 + 5, 364 + 5}, {508 + 5, 364 + 5}};
constexpr Spot kGroupSize[4] = {{388 + 5, 331 + 5}, {438 + 5, 331 + 5}, {488 + 5, 331 + 5}, {538 + 5, 331 + 5}};
constexpr Spot kPlay = {260 + 20, 427 + 20};
constexpr Spot kAway = {630, 20};

class SetupTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    stage.slideX = 0;
  }
  void frame(Spot at, bool down) {
    mouse(at.x, at.y, down);
    menu.setup().gameTypeChooser();
    menu.setup().difficultyChooser();
    menu.setup().groupSizeChooser();
  }
  void click(Spot at) {
    frame(at, true);
    frame(at, false);
  }
};

}  // namespace

TEST_F(SetupTest, GameTypeActsOnThePressDifficultyAndGroupSizeOnTheRelease) {
  menuGameType = 1;
  frame(kGameType[2], true);
  EXPECT_EQ(menuGameType, 2) << "game type on the press";
  frame(kDifficulty[2], true);
  EXPECT_EQ(prefs.difficulty, 0) << "difficulty waits for the release";
  frame(kDifficulty[2], false);
  EXPECT_EQ(prefs.difficulty, 2);
  frame(kGroupSize[3], true);
  EXPECT_EQ(prefs.minGroupRuleSet1, 2) << "group size waits for the release";
  frame(kGroupSize[3], false);
  EXPECT_EQ(prefs.minGroupRuleSet1, 5);
  // The hidden picture of another type still answers a press at its place.
  frame(kGameTypePicture[0], true);
  EXPECT_EQ(menuGameType, 0);
}

TEST_F(SetupTest, GroupSizeEditsTheRuleSetOfTheChosenTypeAndHidesForType1) {
  struct Case {
    int gameType, button;
    int32_t ruleSet1, ruleSet2;
  };
  // Type 0 plays rule set 2, type 2 rule set 1, type 1 has no group size.
  const Case cases[] = {{0, 3, 2, 5}, {2, 1, 3, 4}, {1, 0, 2, 4}};
  for (const Case& c : cases) {
    prefs = Prefs();
    menuGameType = c.gameType;
    click(kGroupSize[c.button]);
    EXPECT_EQ(prefs.minGroupRuleSet1, c.ruleSet1) << "type " << c.gameType;
    EXPECT_EQ(prefs.minGroupRuleSet2, c.ruleSet2) << "type " << c.gameType;
  }
  // A stored size out of range reads as 2 on the screen and is written back.
  prefs = Prefs();
  prefs.minGroupRuleSet2 = 9;
  menuGameType = 0;
  frame(kAway, false);
  EXPECT_EQ(prefs.minGroupRuleSet2, 2);
}

TEST_F(SetupTest, PlayStartsTheSlideOutOnThePressAndReturnsAfterIt) {
  menu.slideOut();
  menu.setup().enter();
  EXPECT_EQ(stage.slideX, 640);
  mouse(kAway.x, kAway.y, false);
  for (int i = 0; i < 32; ++i) ASSERT_FALSE(menu.setup().frame());
  EXPECT_EQ(stage.slideX, 0);
  mouse(kPlay.x, kPlay.y, true);
  ASSERT_FALSE(menu.setup().frame());
  EXPECT_TRUE(menu.setup().state().started);
  EXPECT_EQ(stage.slideVel, 20);
  EXPECT_EQ(stage.backVel, -5);
  // Holding on: no second start; the moving back button cannot be pressed.
  mouse(20, 470, true);
  int frames = 1;
  while (!menu.setup().frame() && frames < 100) ++frames;
  EXPECT_EQ(frames, 33);
  EXPECT_GT(stage.slideX, 640);
  EXPECT_TRUE(menu.setup().state().started);
}

TEST_F(SetupTest, PlayButtonBlinksTwoFramesOfAThenThreeOfB) {
  menu.setup().state().playBlink = 0;
  mouse(kAway.x, kAway.y, false);
  std::vector<int> seen;
  for (int i = 0; i < 6; ++i) {
    seen.push_back(menu.setup().state().playBlink);
    EXPECT_FALSE(menu.setup().playButton());
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 0}));
  // The play area is fixed on the screen, shifted like the choosers.
  const struct {
    int x, y;
    bool hit;
  } cases[] = {{260, 427, true}, {259, 427, false}, {396, 484, true}, {397, 484, false}, {300, 426, false}};
  for (const auto& c : cases) {
    mouse(c.x, c.y, true);
    EXPECT_EQ(menu.setup().playButton(), c.hit) << c.x << "," << c.y;
  }
}

TEST_F(SetupTest, SavedPrefsHoldTheMenuGameTypeNotTheMatchRuleSet) {
  std::string baseFolder = GetBaseFolder();
  {
    TempFolder folder;
    click(kGameType[0]);
    prefs.gameType = 2;  // a match keeps its rule set in this field
    savePrefs();
    std::vector<unsigned char> bytes = folder.read("prefs.raw");
    ASSERT_EQ(bytes.size(), 28u);
    EXPECT_EQ(bytes[20], 0);
  }
  SetBaseFolderForTesting(baseFolder);
}
