// Which sprites the match screen shows where, checked against the sprites
// cut from the panel picture the build generated: the countdown's labels
// over both wells, the winner's star on the last closing frame, and both
// players' win stars in their own rows.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "app/Statics.h"
#include "screens/BoardDrawing.h"
#include "match/MatchFlow.h"
#include "tests/matchscreen/MatchScreenFixture.h"
#include "tests/matchscreen/SpriteCheck.h"
#include "screens/LocalPlayers.h"

namespace {

constexpr int kLabelY = 150;
constexpr int kBoardX[2] = {kLeftBoardX, kRightBoardX};
// The win stars: the left player's row, then the right player's.
constexpr int kStarX = 270;
constexpr int kStarStep = 27;
constexpr int kStarY[2] = {266, 394};

// Scene 0 draws from the first panel picture.
class MatchPicturesTest : public MatchScreenTest {
 protected:
  void SetUp() override {
    MatchScreenTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(panel.loaded());
  }
  PictureFile panel{MakeFullPath("data\\gfx\\panel1.tga")};
};

// The countdown frames whose label is fully opaque (tick 26), by count.
class CountdownShots : public GameMatchScreen {
 public:
  using GameMatchScreen::GameMatchScreen;
  std::vector<std::pair<int, ScreenShot>> shots;
  void drawCountdownFrame(int y, int count, int tick) override {
    GameMatchScreen::drawCountdownFrame(y, count, tick);
    if (tick == 26) shots.emplace_back(count, ScreenShot());
  }
};

TEST_F(MatchPicturesTest, CountdownShowsThreeTwoOneGoOverBothWells) {
  CountdownShots matchScreen(match, boardSounds);
  MatchFlow flow(match, matchScreen, localPlayers());
  flow.setUpMatch(MatchConfig());
  flow.runRoundStart();
  ASSERT_EQ(matchScreen.shots.size(), 4u);
  const int expectedCounts[4] = {3, 2, 1, 0};
  const char* names[4] = {"Go!", "1", "2", "3"};
  for (int n = 0; n < 4; ++n) {
    const int count = matchScreen.shots[n].first;
    ASSERT_EQ(count, expectedCounts[n]);
    for (int side = 0; side < 2; ++side) {
      // Each label where it would stand; only the count's own may show.
      for (int label = 0; label < 4; ++label) {
        const int x = kBoardX[side] + (label == 0 ? 40 : 80);
        const double shown =
            spriteShown(matchScreen.shots[n].second, panel, gfx::panel::kCountdown[label], x, kLabelY);
        if (label == count)
          EXPECT_GE(shown, 0.9) << "count " << count << " side " << side << ": " << names[label] << " missing";
        else
          EXPECT_LT(shown, 0.6) << "count " << count << " side " << side << ": " << names[label] << " shown";
      }
    }
  }
}

// The closing frames with upright stars, so their pixels compare. The last
// one is not flipped: the next round's countdown starts over it.
class ClosingShots : public GameMatchScreen {
 public:
  ClosingShots(MatchState& match, BoardSounds& sounds) : GameMatchScreen(match, sounds), stars_(match.stars) {}
  bool closing = false;
  std::unique_ptr<ScreenShot> last;
  void drawClosingFrame(float curtainPos) override {
    stars_.spin = 0.0f;
    GameMatchScreen::drawClosingFrame(curtainPos);
    closing = true;
  }
  void startCountdown() override {
    if (closing) last = std::make_unique<ScreenShot>();
    GameMatchScreen::startCountdown();
  }
 private:
  WinStars& stars_;
};

TEST_F(MatchPicturesTest, LastClosingFrameShowsTheWinnersStar) {
  ClosingShots matchScreen(match, boardSounds);
  MatchFlow flow(match, matchScreen, localPlayers());
  MatchConfig config;
  config.mode = twoPlayers;
  flow.setUpMatch(config);
  flow.runRoundStart();
  match.left.setLost();
  flow.finishRound();
  ASSERT_TRUE(matchScreen.last);
  EXPECT_GE(spriteShown(*matchScreen.last, panel, gfx::panel::kWinStar, kStarX, kStarY[1]), 0.9);
  EXPECT_LT(spriteShown(*matchScreen.last, panel, gfx::panel::kWinStar, kStarX, kStarY[0]), 0.5);
  EXPECT_TRUE(errors.captions.empty());
}

TEST_F(MatchPicturesTest, EachPlayersStarsStandInTheirOwnRow) {
  GameMatchScreen matchScreen(match, boardSounds);
  matchScreen.loadPanelPicture();
  matchScreen.loadTileAndAtlas();
  match.left.addRoundWins(-99);
  match.left.addRoundWins(1);
  match.right.addRoundWins(-99);
  match.right.addRoundWins(2);
  match.stars.fade[0][1] = match.stars.fade[1][1] = match.stars.fade[1][2] = 1.0f;
  match.stars.spin = 0.0f;
  matchScreen.drawClosingFrame(420.0f);
  const ScreenShot settled;
  const auto star = [this](const ScreenShot& shot, int player, int i) {
    return spriteShown(shot, panel, gfx::panel::kWinStar, kStarX + kStarStep * i, kStarY[player]);
  };
  EXPECT_GE(star(settled, 0, 0), 0.9);
  EXPECT_LT(star(settled, 0, 1), 0.5);  // one win, one star
  EXPECT_GE(star(settled, 1, 0), 0.9);
  EXPECT_GE(star(settled, 1, 1), 0.9);

  // The left player's star on its first frame: nine times its size and
  // nearly transparent, whatever the other slots hold.
  match.stars.fade[0][0] = 1.0f;
  match.stars.fade[0][1] = 0.025f;
  matchScreen.drawClosingFrame(420.0f);
  EXPECT_LT(star(ScreenShot(), 0, 0), 0.5);
  EXPECT_TRUE(errors.captions.empty());
}

}  // namespace
