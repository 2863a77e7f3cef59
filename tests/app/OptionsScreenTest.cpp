/*
 * Drives the options screen of the main menu through the MenuTest fixture. Each test places the
 * scripted mouse with mouse() and runs one part of the screen (volumeControls, sceneryArrows,
 * drawCaptions) or a whole frame. It then checks the prefs levels and scenery, the stage's slide
 * positions and speeds, or the master volumes that the sound test backend recorded. Most tests set
 * stage.slideX to 0 first so the screen is in place, because the volume controls ignore input
 * while it slides.
 */
#include "tests/app/MenuTestFixture.h"

#include "engine/KSample.h"
#include "engine/SoundDevice.h"

namespace {

// The volume controls read the mouse shifted by (-2, -14): these are window
// positions inside the controls.
constexpr int kMusicSliderY = 200 + 14;
constexpr int kMusicPlusX = 310 + 2, kMusicPlusY = 200 + 14;
constexpr int kMusicMinusX = 150 + 2;
constexpr int kSoundMinusX = 150 + 2, kSoundMinusY = 250 + 14;
// The scenery arrows read it shifted by (-8, -4).
constexpr int kPreviousX = 380 + 8, kNextX = 580 + 8, kArrowY = 230 + 4;

class OptionsTest : public MenuTest {
 protected:
  // One frame of the volume controls with the mouse at (x, y).
  void volumeFrame(int x, int y, bool down) {
    mouse(x, y, down);
    menu.options().volumeControls();
  }
  void clickArrow(int x) {
    mouse(x, kArrowY, true);
    menu.options().sceneryArrows();
    mouse(x, kArrowY, false);
    menu.options().sceneryArrows();
  }
};

}  // namespace

TEST_F(OptionsTest, SliderPressSetsTheLevelFromTheMouseX) {
  struct Case {
    int x, level;
  };
  // These cases are the edges of the mapping from x to level. Level 1 starts at x 182, and 190 is
  // still level 1. By 299 the level is already the top value, 14, and 300 stays there.
  // sliderLevel, given the same window x, must agree with the level the press stored.
  const Case cases[] = {{173, 0}, {181, 0}, {182, 1}, {190, 1}, {290, 13}, {299, 14}, {300, 14}};
  stage.slideX = 0;
  for (const Case& c : cases) {
    // The level is reset before each case, so a press that stored nothing shows as 7 and not as
    // the previous case's level.
    prefs.musicLevel = 7;
    volumeFrame(c.x, kMusicSliderY, true);
    EXPECT_EQ(prefs.musicLevel, c.level) << "x " << c.x;
    EXPECT_EQ(sliderLevel(c.x), c.level) << "x " << c.x;
  }
  // The sound slider works the same 50 pixels lower; the music level stays.
  prefs.musicLevel = 3;
  volumeFrame(300, kMusicSliderY + 50, true);
  EXPECT_EQ(prefs.sfxLevel, 14);
  EXPECT_EQ(prefs.musicLevel, 3);
  // Just left of the slider (shifted x 170) and without a press: no change.
  volumeFrame(172, kMusicSliderY, true);
  volumeFrame(250, kMusicSliderY, false);
  EXPECT_EQ(prefs.musicLevel, 3);
}

TEST_F(OptionsTest, StepButtonsActOncePerClickOnReleaseOverThem) {
  stage.slideX = 0;
  prefs.musicLevel = 5;
  for (int i = 0; i < 5; ++i) volumeFrame(kMusicPlusX, kMusicPlusY, true);
  EXPECT_EQ(prefs.musicLevel, 5) << "held: nothing yet";
  // A step is taken only on the frame the button is released while the mouse is still over it. The
  // five held frames before it change nothing.
  volumeFrame(kMusicPlusX, kMusicPlusY, false);
  EXPECT_EQ(prefs.musicLevel, 6) << "released over plus";
  for (int i = 0; i < 5; ++i) volumeFrame(kMusicPlusX, kMusicPlusY, false);
  EXPECT_EQ(prefs.musicLevel, 6) << "once per click";
  volumeFrame(kMusicPlusX, kMusicPlusY, true);
  // The button is pressed over plus but released 100 pixels to the right, so the click is dropped.
  volumeFrame(kMusicPlusX + 100, kMusicPlusY, false);
  EXPECT_EQ(prefs.musicLevel, 6) << "released elsewhere";
  volumeFrame(kMusicMinusX, kMusicPlusY, true);
  volumeFrame(kMusicMinusX, kMusicPlusY, false);
  EXPECT_EQ(prefs.musicLevel, 5) << "minus";
}

TEST_F(OptionsTest, LevelsStayWithin0And14) {
  stage.slideX = 0;
  const struct {
    int start, x, expected;
  } cases[] = {{0, kMusicMinusX, 0}, {14, kMusicPlusX, 14}, {20, kMusicPlusX + 100, 14}, {-3, kMusicPlusX + 100, 0}};
  for (const auto& c : cases) {
    prefs.musicLevel = c.start;
    volumeFrame(c.x, kMusicPlusY, true);
    volumeFrame(c.x, kMusicPlusY, false);
    EXPECT_EQ(prefs.musicLevel, c.expected) << "from " << c.start;
  }
}

TEST_F(OptionsTest, VolumeControlsIgnoreEverythingWhileSliding) {
  // A slideX of 20 leaves the screen off its place, so neither the slider press nor the plus click
  // counts.
  stage.slideX = 20;
  prefs.musicLevel = 5;
  volumeFrame(300, kMusicSliderY, true);
  volumeFrame(kMusicPlusX, kMusicPlusY, true);
  volumeFrame(kMusicPlusX, kMusicPlusY, false);
  EXPECT_EQ(prefs.musicLevel, 5);
}

TEST_F(OptionsTest, SceneryArrowsWrapBetween0And6AndAnswerWhileSliding) {
  // Unlike the volume controls, the arrows still work with the screen 300 pixels off its place.
  stage.slideX = 300;
  prefs.scenery = 0;
  clickArrow(kPreviousX);
  EXPECT_EQ(prefs.scenery, 6);
  clickArrow(kNextX);
  EXPECT_EQ(prefs.scenery, 0);
  clickArrow(kNextX);
  EXPECT_EQ(prefs.scenery, 1);
  mouse(kNextX, kArrowY, true);
  menu.options().sceneryArrows();
  mouse(kNextX, kArrowY + 100, false);
  menu.options().sceneryArrows();
  EXPECT_EQ(prefs.scenery, 1) << "released away from the arrow";
}

TEST_F(OptionsTest, CaptionsFadeInTurnStartingWithCaptionOne) {
  int changes = 0, lastIndex = menu.options().state().captionIndex, frame = 0;
  std::vector<int> changeFrames;
  for (frame = 1; frame <= 1300; ++frame) {
    menu.options().drawCaptions();
    if (menu.options().state().captionIndex != lastIndex) {
      changeFrames.push_back(frame);
      EXPECT_EQ(menu.options().state().captionIndex, (lastIndex + 1) % 3);
      lastIndex = menu.options().state().captionIndex;
      ++changes;
    }
  }
  // Both gap checks below read changeFrames[1]. Asserting at least two changes first keeps that
  // read in range.
  ASSERT_GE(changes, 2);
  // About 200 frames in and 200 out per caption (float steps of 0.005).
  EXPECT_NEAR(changeFrames[0], 400, 5);
  EXPECT_NEAR(changeFrames[1] - changeFrames[0], 400, 5);
}

TEST_F(OptionsTest, ScreenSlidesInThenOutThroughTheBackButton) {
  menu.slideOut();
  menu.options().enter();
  EXPECT_EQ(stage.slideX, 639);
  mouse(0, 0, false);
  int frames = 0;
  while (stage.slideX != 0 && frames < 100) {
    ASSERT_TRUE(menu.options().frame());
    ++frames;
  }
  EXPECT_EQ(frames, 32);
  // The back button slid in from the left at 5 pixels a frame; it is in place.
  EXPECT_EQ(stage.backX, 0);
  EXPECT_EQ(stage.backVel, 0);
  // Press it: shifted by (-8, -14), the button is 96 x 25 at (0, 449).
  mouse(20, 470, true);
  ASSERT_TRUE(menu.options().frame());
  EXPECT_EQ(stage.slideVel, 20);
  EXPECT_EQ(stage.backVel, -5);
  // The press frame counts as the first of the 33 frames the slide-out takes. The loop ends when
  // frame() returns false, with slideX at 640, one pixel past the 639 the entry started from.
  frames = 1;
  while (menu.options().frame() && frames < 100) ++frames;
  EXPECT_EQ(stage.slideX, 640);
  EXPECT_EQ(stage.slideVel, -20);
  EXPECT_EQ(frames, 33);
}

TEST_F(OptionsTest, ChosenLevelsBecomeTheMasterVolumesAtOnce) {
  prefs.musicLevel = 9;
  prefs.sfxLevel = 7;
  // The master volumes are set to 100 first, so the recorded values can only come from the clicks.
  // They are put back at the end for the tests that follow.
  KSample::SetMasterVolumes(100, 100);
  menu.slideOut();
  menu.options().enter();
  mouse(0, 0, false);
  for (int frame = 0; frame < 100 && stage.slideX != 0; ++frame) ASSERT_TRUE(menu.options().frame());
  ASSERT_EQ(stage.slideX, 0);
  // Music one step up, sound one step down: each click heard on its release.
  const struct {
    int x, y, music, effects;
  } clicks[] = {{kMusicPlusX, kMusicPlusY, 7 * 10, 7 * 7}, {kSoundMinusX, kSoundMinusY, 7 * 10, 7 * 6}};
  for (const auto& c : clicks) {
    mouse(c.x, c.y, true);
    ASSERT_TRUE(menu.options().frame());
    mouse(c.x, c.y, false);
    ASSERT_TRUE(menu.options().frame());
    const SoundRecordForTesting sound = ReadSoundRecordForTesting();
    EXPECT_EQ(sound.musicMaster, c.music);
    EXPECT_EQ(sound.effectsMaster, c.effects);
  }
  KSample::SetMasterVolumes(100, 100);
}
