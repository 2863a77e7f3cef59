// Damage tracking against a full redraw: the menus and a match of each game
// type run frame by frame with scripted input and a fixed clock, and every
// flip compares the picture drawn only where it changed with the whole frame
// drawn into a second picture. Not one pixel may differ.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/GameSetup.h"
#include "app/MainMenu.h"
#include "app/MenuItem.h"
#include "app/OptionsScreen.h"
#include "settings/Prefs.h"
#include "app/Statics.h"
#include "engine/KControls.h"
#include "engine/KGraphic.h"
#include "engine/KRandom.h"
#include "engine/KScreen.h"
#include "engine/KScriptedInput.h"
#include "engine/KSystem.h"
#include "engine/ScreenDetails.h"
#include "screens/BoardSounds.h"
#include "screens/GameMatchScreen.h"
#include "match/MatchFlow.h"
#include "screens/MatchPictures.h"
#include "match/WinStars.h"
#include "tests/app/MenuTestFixture.h"
#include "screens/LocalPlayers.h"

namespace {

bool windowOpen = false;

class WindowEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    windowOpen = screen.CreateGameWindow(640, 480, 16, true, "Vessa damage tracking test");
    if (windowOpen) KGraphic::SetTextureFiltering(true);
  }
};

// Time runs 20 ms a read, so frames are never held back.
uint32_t fastClock() {
  static uint32_t now = 0;
  return now += 20;
}

uint32_t fixedSeed(const Board& board, int32_t round) {
  return 99u + 100u * static_cast<uint32_t>(round) + board.side();
}

// The mouse wanders along a circle, one step per frame (the screens read the
// button once a frame), and is pressed from frame `pressFrom` on.
class WanderingMouse : public KScriptedInput {
 public:
  int centreX = 320, centreY = 240, radius = 0;
  int pressFrom = -1;
  int frame = 0;
  bool IsMouseButtonDown() override {
    ++frame;
    mouseX = centreX + static_cast<int>(radius * std::cos(frame * 0.15));
    mouseY = centreY + static_cast<int>(radius * std::sin(frame * 0.15));
    return pressFrom >= 0 && frame >= pressFrom;
  }
};

class DamageTrackingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!windowOpen) GTEST_SKIP() << "no display";
    SetErrorSink(&errors);
    KControls::SetBackend(&input);
    KClock::SetSource(fastClock);
    prefs = Prefs();
    prefs.scenery = 0;
    rematchPhase[0] = rematchPhase[1] = 0.0f;
    KRandom::Seed(11);
    SetDamageTrackingForTesting(1);
    SetDamageCheckForTesting(true);
  }
  void TearDown() override {
    SetDamageCheckForTesting(false);
    SetDamageTrackingForTesting(-1);
    KClock::SetSource(nullptr);
    KControls::SetBackend(nullptr);
    SetErrorSink(nullptr);
  }

  void wander(int x, int y, int radius, int pressFrom = -1) {
    input.centreX = x;
    input.centreY = y;
    input.radius = radius;
    input.frame = 0;
    input.pressFrom = pressFrom;
  }

  static void expectEveryFrameExact(const char* what) {
    const DamageCheck c = GetDamageCheckForTesting();
    EXPECT_EQ(c.differingFrames, 0) << what << ": first at frame " << c.firstDifferingFrame << " of " << c.frames
                                    << ", " << c.differingPixels << " pixels off in all";
  }

  // A match of the game type with the computer on both sides.
  static MatchConfig computerMatch(int gameType) {
    MatchConfig config;
    config.mode = vsComputer;
    config.rules = matchRules(ruleSetForGameType(gameType));
    config.computerOnBothSides = true;
    return config;
  }

  // Share of the picture redrawn since `before`.
  static double drawnShare(const DamageCheck& before) {
    const DamageCheck c = GetDamageCheckForTesting();
    return static_cast<double>(c.drawnPixels - before.drawnPixels) / (c.framePixels - before.framePixels);
  }

  RecordingErrors errors;
  WanderingMouse input;
  MenuStage stage;
  MainMenu menu{stage};
};

TEST_F(DamageTrackingTest, MenusMatchAFullRedraw) {
  menu.enter();
  // The panel slides in; the mouse circles over the buttons, then rests.
  wander(320, 200, 90);
  for (int f = 0; f < 140; ++f) {
    if (f == 100) wander(600, 40, 0);
    menu.frame();
    stage.drawCursor();
    KScreen::Flip(true);
  }
  const DamageCheck idle = GetDamageCheckForTesting();
  for (int f = 0; f < 20; ++f) {
    menu.frame();
    stage.drawCursor();
    KScreen::Flip(true);
  }
  EXPECT_LT(drawnShare(idle), 0.25) << "an idle menu redraws its bouncing title only";

  // Options: the mouse sweeps the sliders and arrows without pressing.
  menu.slideOut();
  menu.options().enter();
  wander(320, 260, 150);
  for (int f = 0; f < 70 && menu.options().frame(); ++f) KScreen::Flip(true);

  // Set-up: the press picks the game types one after another.
  menu.slideOut();
  menu.setup().enter();
  const int typeX[3] = {67, 287, 459};
  for (int type = 0; type < 3; ++type) {
    wander(typeX[type], 269, 0, 12);
    for (int f = 0; f < 25; ++f) {
      menu.setup().frame();
      KScreen::Flip(true);
    }
  }
  EXPECT_EQ(menuGameType, 2);
  menu.leave();
  expectEveryFrameExact("menus");
  EXPECT_GT(GetDamageCheckForTesting().frames, 300);
  EXPECT_TRUE(errors.captions.empty());
}

class MatchDamageTest : public DamageTrackingTest, public ::testing::WithParamInterface<int> {};

// Fade-in, loading label, countdown, running frames, the rematch question
// with the mouse over its answers, and the fade-out (which reads the frame
// back mid-way).
TEST_P(MatchDamageTest, MatchFramesMatchAFullRedraw) {
  MatchState state;
  BoardSounds sounds;
  GameMatchScreen matchScreen(state, sounds);
  LocalPlayers players(fixedSeed);
  MatchFlow flow(state, matchScreen, players);
  flow.setUpMatch(computerMatch(GetParam()));
  flow.runRoundStart();
  const DamageCheck running = GetDamageCheckForTesting();
  for (int f = 0; f < 150 && state.matchOver == 0; ++f) flow.step();
  const double share = drawnShare(running);
  wander(300, 262, 40, 50);
  matchScreen.askRematch();
  matchScreen.tearDown();
  expectEveryFrameExact(("game type " + std::to_string(GetParam())).c_str());
  EXPECT_LT(share, 0.5) << "running match frames redraw only what moves";
  EXPECT_TRUE(errors.captions.empty());
}

INSTANTIATE_TEST_SUITE_P(GameTypes, MatchDamageTest, ::testing::Values(0, 1, 2));

// The water game with its wells nearly full: the first countdown (the
// backdrops rolling up over the tiles and the waves, the count fading in and
// out) and running frames, each against a full redraw. Neither redraws the
// picture whole: the tiles and the frame around the wells stay.
TEST_F(DamageTrackingTest, CountdownAndDeepWellsMatchAFullRedraw) {
  MatchState state;
  BoardSounds sounds;
  GameMatchScreen matchScreen(state, sounds);
  LocalPlayers players(fixedSeed);
  MatchFlow flow(state, matchScreen, players);
  MatchConfig config = computerMatch(2);
  config.water[0] = config.water[1] = 80.0f;
  flow.setUpMatch(config);
  const DamageCheck countdown = GetDamageCheckForTesting();
  while (state.phase == MatchPhase::countdown && flow.step()) {
  }
  const double countdownShare = drawnShare(countdown);
  const DamageCheck wells = GetDamageCheckForTesting();
  for (int f = 0; f < 60 && state.phase == MatchPhase::play && flow.step(); ++f) {
  }
  const double wellShare = drawnShare(wells);
  matchScreen.tearDown();
  expectEveryFrameExact("countdown and deep wells");
  EXPECT_LT(countdownShare, 0.75) << "the countdown redraws its backdrops, waves and count only";
  EXPECT_LT(wellShare, 0.6) << "the wells redraw where the water and the drops move";
  EXPECT_TRUE(errors.captions.empty());
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new WindowEnvironment);
  return RUN_ALL_TESTS();
}
