#include "app/MenuSounds.h"
#include "tests/app/MenuTestFixture.h"

namespace {

// The one-player button sits centred at y 150; the menu reads the mouse
// shifted by (-8, -10).
constexpr int kOnePlayerX = 144 + 8, kOnePlayerY = 150 + 10;

}  // namespace

TEST_F(MenuTest, TitleDropsTwentyFramesThenButtonsSlideInAndOnlyThenAnswer) {
  mouse(kOnePlayerX + 5, kOnePlayerY + 5, true);
  for (int frame = 1; frame <= 52; ++frame) {
    int choice = menu.frame();
    EXPECT_EQ(stage.titleDrop, frame < 20 ? 200 - 10 * frame : 0) << "frame " << frame;
    int expectedSlide = frame <= 20 ? 640 : 640 - 20 * (frame - 20);
    EXPECT_EQ(stage.slideX, expectedSlide) << "frame " << frame;
    EXPECT_EQ(choice, frame < 52 ? kChoiceNone : kChoiceOnePlayer) << "frame " << frame;
  }
  EXPECT_EQ(stage.slideVel, 0);
}

TEST_F(MenuTest, MainButtonsAreHitWithTheirOffsetsBoundsIncluded) {
  struct Case {
    int x, y;
    int choice;
  };
  // Quit: 92 x 27 at (274, 270); the mouse is shifted by (-8, -10).
  const Case cases[] = {
      {282, 280, kChoiceQuit}, {281, 280, kChoiceNone}, {282, 279, kChoiceNone},
      {374, 307, kChoiceQuit}, {375, 307, kChoiceNone}, {374, 308, kChoiceNone},
      {kOnePlayerX, kOnePlayerY, kChoiceOnePlayer},  // one-player, 351 x 27 at (144, 150)
      {216, 200, kChoiceTwoPlayers},                 // two-player, 223 x 28 at (208, 190)
      {250, 240, kChoiceOptions},                    // options, 155 x 27 at (242, 230)
  };
  stage.slideX = 0;
  for (const Case& c : cases) {
    mouse(c.x, c.y, true);
    EXPECT_EQ(menu.buttons(), c.choice) << c.x << "," << c.y;
    mouse(c.x, c.y, false);
    EXPECT_EQ(menu.buttons(), kChoiceNone) << "no press at " << c.x << "," << c.y;
  }
}

TEST_F(MenuTest, QuitEndsTheMenuOnThePressFrameWithoutSlidingOut) {
  mouse(282, 280, true);
  menu.run();
  EXPECT_EQ(input.buttonReads, 52);  // one read per frame: in place on frame 52
  EXPECT_EQ(stage.slideX, 0);
  EXPECT_TRUE(input.cursorVisible);
  EXPECT_EQ(stage.sprites, nullptr);
  EXPECT_EQ(rolloverSound, nullptr);
}

TEST_F(MenuTest, MenuHidesTheSystemCursorAndLoadsItsFourSounds) {
  EXPECT_FALSE(input.cursorVisible);
  EXPECT_NE(scrollSound, nullptr);
  EXPECT_NE(rolloverSound, nullptr);
  EXPECT_NE(glassSound, nullptr);
  EXPECT_NE(starSound, nullptr);
}

TEST_F(MenuTest, HoverPulsesUpAndWrapsAfter63FramesAndSettlesTwiceAsFast) {
  MenuItem item = menuItemTable()[kRowQuit];
  item.phase = 0.0f;
  int frames = 0;
  do {
    pulse(item, true);
    ++frames;
  } while (item.phase != 0.0f && frames < 100);
  EXPECT_EQ(frames, 63);
  for (int i = 0; i < 10; ++i) pulse(item, true);
  EXPECT_NEAR(item.phase, 1.0f, 1e-4f);
  int settle = 0;
  while (item.phase != 0.0f && settle < 20) {
    pulse(item, false);
    ++settle;
  }
  EXPECT_GE(settle, 5);  // 0.2 a frame, give or take the float steps
  EXPECT_LE(settle, 6);
}

TEST_F(MenuTest, TitlePhasesCarryOverBetweenVisits) {
  for (int i = 0; i < 30; ++i) menu.frame();
  float a = stage.titlePhaseA, b = stage.titlePhaseB;
  menu.leave();
  menu.enter();
  EXPECT_EQ(stage.titleDrop, 200);
  EXPECT_EQ(stage.titlePhaseA, a);
  EXPECT_EQ(stage.titlePhaseB, b);
}

TEST(YearLabel, DigitsAreLaidFromX570WithTheirOwnAdvance) {
  std::vector<YearDigit> digits = yearDigits(2004);
  ASSERT_EQ(digits.size(), 4u);
  const YearDigit expected[] = {{612, 624, 570}, {592, 603, 582}, {592, 603, 593}, {636, 646, 604}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(digits[i].x1, expected[i].x1) << i;
    EXPECT_EQ(digits[i].x2, expected[i].x2) << i;
    EXPECT_EQ(digits[i].x, expected[i].x) << i;
  }
}

TEST_F(MenuTest, MissingPicturesAreReportedOnFirstLoadNotEveryFrame) {
  menu.frame();
  size_t afterFirstFrame = errors.captions.size();
  for (int i = 0; i < 3; ++i) menu.frame();
  EXPECT_EQ(errors.captions.size(), afterFirstFrame);
  EXPECT_NE(stage.background, nullptr);
  EXPECT_NE(stage.sprites, nullptr);
}

namespace {

// A player who watches the screen: options once the buttons are in place,
// one click on music plus once the options are in place, back, then quit
// once the main buttons are back in place. The mouse moves between frames,
// the button is held for whole frames.
class OptionsRoundTrip : public CountingInput {
 public:
  enum Stage { kPressOptions, kLeavingMenu, kClickPlus, kHoldPlus, kReleasePlus, kPressBack, kPressQuit, kDone };
  Stage stage = kPressOptions;
  int releaseReads = 0;

  explicit OptionsRoundTrip(const MenuStage& shown) : menuStage(shown) { moveTo(250, 240); }

  bool IsMouseButtonDown() override {
    // A screen that never settles would hold the menu for ever: give up.
    if (++buttonReads > 4000) KScreen::RequestQuit();
    switch (stage) {
      case kPressOptions:
        if (menuStage.slideX != 0) return false;
        stage = kLeavingMenu;
        return true;
      case kLeavingMenu:
        if (menuStage.slideX != 0) {
          moveTo(312, 217);
          stage = kClickPlus;
        }
        return false;
      case kClickPlus:
        // The frame starts with the scenery arrows' read; hold for that
        // frame's volume controls too.
        if (menuStage.slideX != 0 || menuStage.backVel != 0) return false;
        stage = kHoldPlus;
        return true;
      case kHoldPlus:
        stage = kReleasePlus;
        return true;
      case kReleasePlus:
        // Up for the next frame's two reads, still over the button.
        if (++releaseReads == 2) stage = kPressBack;
        return false;
      case kPressBack:
        if (menuStage.backVel == 0 && menuStage.slideVel != 20) {
          if (mouseX != 20) {
            moveTo(20, 470);  // from the next frame on
            return false;
          }
          return true;
        }
        moveTo(302, 290);
        stage = kPressQuit;
        return false;
      case kPressQuit:
        if (menuStage.slideX != 0 || menuStage.slideVel != 0) return false;
        stage = kDone;
        return true;
      case kDone:
        return true;
    }
    return false;
  }

 private:
  const MenuStage& menuStage;
  void moveTo(int x, int y) {
    mouseX = x;
    mouseY = y;
  }
};

}  // namespace

TEST_F(MenuTest, OptionsRoundTripRaisesMusicAndSlidesTheButtonsBackIn) {
  OptionsRoundTrip player(stage);
  KControls::SetBackend(&player);
  prefs.musicLevel = 9;
  menu.run();
  EXPECT_EQ(player.stage, OptionsRoundTrip::kDone);
  EXPECT_EQ(prefs.musicLevel, 10);
  EXPECT_EQ(stage.slideX, 0);
  EXPECT_TRUE(player.cursorVisible);
  KControls::SetBackend(&input);
}
