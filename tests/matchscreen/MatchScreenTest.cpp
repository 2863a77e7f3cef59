// The game's match screen in a real window: HUD layout, the drawn frames of
// linked drops, the pause, the rematch question with scripted mouse clicks,
// Escape held through the start, and a picture of a running match in each
// game type compared with a reference picture (tolerant of small rasterizer
// differences).
#include <gtest/gtest.h>

#include <SDL_opengl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/Statics.h"
#include "screens/BoardDrawing.h"
#include "engine/ScreenDetails.h"
#include "match/MatchFlow.h"
#include "screens/MatchHud.h"
#include "screens/MatchPictures.h"
#include "match/WinStars.h"
#include "settings/Prefs.h"
#include "tests/matchscreen/MatchScreenFixture.h"
#include "tests/matchscreen/Thumbnail.h"
#include "screens/LocalPlayers.h"

bool windowOpen = false;

namespace {

class WindowEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    windowOpen = screen.CreateGameWindow(640, 480, 16, true, "Vessa match screen test");
    // Frames are read back before their flip, so every draw happens at once.
    SetDamageTrackingForTesting(0);
  }
};

// The game's screen, counting and keeping a thumbnail of one frame.
class WatchedScreen : public GameMatchScreen {
 public:
  using GameMatchScreen::GameMatchScreen;
  int matchFrames = 0;
  int captureAt = -1;
  Thumbnail captured;
  void drawMatchFrame(const MatchFrameView& view) override {
    GameMatchScreen::drawMatchFrame(view);
    if (++matchFrames == captureAt) captured = captureThumbnail();
  }
};

TEST(MatchHudLayout, NumbersSitWhereThePanelExpects) {
  struct Case {
    std::vector<PlacedDigit> placed;
    std::vector<PlacedDigit> expected;
  };
  const Case cases[] = {
      {levelNumberLayout(7), {{7, 311}}},
      {levelNumberLayout(10), {{1, 303}, {0, 318}}},
      {levelNumberLayout(11), {{1, 305}, {1, 320}}},
      {numberLayout(0, 242), {{0, 242}}},
      {numberLayout(0, 600), {{0, 600}}},
      // Each earlier digit one advance of its right-hand neighbour further left.
      {numberLayout(123, 600), {{3, 600}, {2, 582}, {1, 566}}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(c.placed.size(), c.expected.size());
    for (size_t i = 0; i < c.placed.size(); ++i) {
      EXPECT_EQ(c.placed[i].digit, c.expected[i].digit);
      EXPECT_EQ(c.placed[i].x, c.expected[i].x);
    }
  }
}

TEST(BoardDrawingFrames, LinkedDropsAndCountdownAlpha) {
  struct Case {
    uint8_t kind;
    int32_t colour, frame, link, drawn;
  };
  const Case cases[] = {
      {4, 3, 68, 11, 79}, {4, 3, 68, 12, 99}, {4, 3, 68, 13, 101}, {4, 3, 68, 14, 102},
      {4, 3, 68, 15, 103}, {4, 4, 80, 12, 92}, {4, 0, 20, 7, 27},   {1, 2, 191, 0, 191},
  };
  for (const Case& c : cases) {
    Cell cell;
    cell.kind = c.kind;
    cell.colour = c.colour;
    cell.frame = c.frame;
    cell.linkFrame = c.link;
    EXPECT_EQ(drawnFrame(cell), c.drawn) << "colour " << c.colour << " link " << c.link;
  }
  EXPECT_FLOAT_EQ(countdownAlpha(0), 0.2f);
  EXPECT_FLOAT_EQ(countdownAlpha(26), 1.0f);
  EXPECT_NEAR(countdownAlpha(51), 0.2308f, 1e-4f);
}

TEST_F(MatchScreenTest, PauseBeginsOnReleaseAndEndsOnTheNextPressReleased) {
  WatchedScreen matchScreen(match, boardSounds);
  matchScreen.loadPanelPicture();
  // Not held: one look at P.
  EXPECT_FALSE(matchScreen.pauseAsked());
  EXPECT_EQ(input.pReads, 1);
  // Held 3 reads, up 4 reads, pressed 2 reads, then released.
  input.pReads = 0;
  input.pKey = {true, true, true, false, false, false, false, true, true};
  ASSERT_TRUE(matchScreen.pauseAsked());
  matchScreen.pauseMatch();
  EXPECT_TRUE(input.pKey.empty());
  EXPECT_EQ(input.pReads, 10);
}

// Ctrl-C or `kill` during the pause ends it without P, in a process of its
// own (the signal's note lasts for the process).
TEST_F(MatchScreenTest, QuitSignalEndsThePause) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  WatchedScreen matchScreen(match, boardSounds);
  matchScreen.loadPanelPicture();
  auto pauseThenSignal = [&] {
    alarm(20);  // a pause that never ends dies of the alarm
    input.pKey = {true, false};  // pressed once, then never again
    raise(SIGTERM);
    if (matchScreen.pauseAsked()) matchScreen.pauseMatch();
    KScreen::PumpMessage();
    _exit(KScreen::IsQuitRequested() ? 0 : 3);
  };
  EXPECT_EXIT(pauseThenSignal(), ::testing::ExitedWithCode(0), "");
}

struct RematchCase {
  const char* name;
  int mouseX, mouseY;
  bool click;
  RematchAnswer answer;
  int frames;
};

TEST_F(MatchScreenTest, RematchQuestionAnswers) {
  const RematchCase cases[] = {
      {"rematch", 288, 274, true, RematchAnswer::rematch, 1},
      {"end", 367, 273, true, RematchAnswer::end, 1},
      {"click elsewhere", 100, 100, true, RematchAnswer::end, 1},
      {"time-out", 100, 100, false, RematchAnswer::end, 5000},
  };
  WatchedScreen matchScreen(match, boardSounds);
  matchScreen.loadPanelPicture();
  matchScreen.loadTileAndAtlas();
  for (const RematchCase& c : cases) {
    input.mouseX = c.mouseX;
    input.mouseY = c.mouseY;
    input.mouseButton = c.click;
    EXPECT_EQ(matchScreen.askRematch(), c.answer) << c.name;
    EXPECT_EQ(matchScreen.rematchFrames(), c.frames) << c.name;
  }
  EXPECT_TRUE(errors.captions.empty());
}

TEST_F(MatchScreenTest, EscapeHeldThroughTheStartEndsBeforeTheFirstFrame) {
  WatchedScreen matchScreen(match, boardSounds);
  MatchFlow flow(match, matchScreen, localPlayers());
  input.press(kKeyEscape);
  MatchConfig config;
  flow.setUpMatch(config);
  flow.playMatch();
  matchScreen.tearDown();
  EXPECT_EQ(flow.countdownFrames(), MatchFlow::kCountdownFrames);
  EXPECT_EQ(matchScreen.matchFrames, 0);
  EXPECT_TRUE(errors.captions.empty());
}

// A match of two computer players in each game type, pictured on its 1500th
// frame. VESSA_WRITE_MATCH_REFERENCES=<folder> writes the pictures instead.
class MatchPictureTest : public MatchScreenTest, public ::testing::WithParamInterface<int> {};

TEST_P(MatchPictureTest, RunningMatchLooksLikeItsReference) {
  const int gameType = GetParam();
  // A fresh match: the picture must not depend on the matches played before.
  WatchedScreen matchScreen(match, boardSounds);
  matchScreen.captureAt = 1500;
  MatchFlow flow(match, matchScreen, localPlayers());
  MatchConfig config;
  config.mode = vsComputer;
  config.rules = matchRules(ruleSetForGameType(gameType));
  config.computerOnBothSides = true;
  flow.setUpMatch(config);
  while (matchScreen.matchFrames < matchScreen.captureAt && match.matchOver == 0) flow.step();
  ASSERT_EQ(matchScreen.matchFrames, 1500);
  matchScreen.tearDown();
  EXPECT_TRUE(errors.captions.empty());

  const std::string name = "gametype" + std::to_string(gameType) + ".ppm";
  if (const char* folder = std::getenv("VESSA_WRITE_MATCH_REFERENCES")) {
    ASSERT_TRUE(writeThumbnail(matchScreen.captured, std::string(folder) + "/" + name));
    return;
  }
  Thumbnail reference;
  ASSERT_TRUE(readThumbnail(std::string(VESSA_MATCH_REFERENCES) + "/" + name, reference)) << name;
  const ThumbnailDifference d = compareThumbnails(matchScreen.captured, reference);
  EXPECT_LT(d.meanDifference, 2.0) << name;
  EXPECT_LT(d.blocksOff, 20) << name << ": blocks differing by more than " << kBlockTolerance;
}

INSTANTIATE_TEST_SUITE_P(GameTypes, MatchPictureTest, ::testing::Values(0, 1, 2));

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new WindowEnvironment);
  return RUN_ALL_TESTS();
}
