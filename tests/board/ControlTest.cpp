#include "BoardTestSupport.h"
#include "screens/LocalPlayers.h"

namespace {

class ControlTest : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    ASSERT_EQ(untilDealt(), 1);  // the first still frame deals
  }
  // Puts the pair with its pivot on a cell, at rest and not sliding.
  void placePair(int column, int row, int16_t orientation) {
    left.pair.x0 = left.pair.slideTargetX = static_cast<float>(column * 40);
    left.pair.y0 = static_cast<float>(row * 38);
    left.pair.orientation = orientation;
    left.pair.slideLeft = 0.0f;
    left.pair.turnStep = 0;
    left.placeSecondHalf();
  }
};

}  // namespace

TEST_F(ControlTest, SpawnedPairSitsAtColumnThreeWithItsSecondHalfAboveTheGrid) {
  EXPECT_TRUE(left.pair.active());
  EXPECT_EQ(left.pair.x0, 120.0f);
  EXPECT_EQ(left.pair.y1, -38.0f);
  EXPECT_EQ(left.pieceIndex, 2);
  EXPECT_EQ(left.pair.turnAngle, 471);
  EXPECT_FLOAT_EQ(left.baseFallSpeed, 0.51f);
  EXPECT_EQ(left.pair.halves[0].kind, queue.kind(RuleSet::pairs, 0, 1));
}

TEST_F(ControlTest, HeldDropLocksOnTheSixthRestingFrame) {
  input.press(kKeyDown);
  std::vector<int32_t> resting;
  int frames = 0;
  while (left.pair.active() && frames < 200) {
    left.control(readKeyboardInput(left));
    ++frames;
    if (left.pair.active() && left.lockTimer < 120) resting.push_back(left.lockTimer);
  }
  EXPECT_EQ(resting, (std::vector<int32_t>{99, 78, 57, 36, 15}));
  EXPECT_FALSE(left.pair.active());
  EXPECT_EQ(left.lockTimer, 120);
  EXPECT_TRUE(left.grid[cellIndex(3, 10)].occupied());
  EXPECT_TRUE(left.grid[cellIndex(3, 9)].occupied());
  EXPECT_TRUE(left.grid[cellIndex(3, 10)].animating);
}

TEST_F(ControlTest, WithoutTheDropKeyThePairRestsFor120Frames) {
  placePair(0, 10, 4);
  int frames = 0;
  while (left.pair.active() && frames < 500) {
    left.control(readKeyboardInput(left));
    ++frames;
  }
  EXPECT_EQ(frames, 120);
}

TEST_F(ControlTest, SlidesTakeTenFramesAndLeftWinsOverRight) {
  input.press(kKeyLeft);
  input.press(kKeyRight);
  left.control(readKeyboardInput(left));
  EXPECT_EQ(left.pair.slideTargetX, 80.0f);
  for (int i = 0; i < 8; ++i) left.control(readKeyboardInput(left));
  EXPECT_EQ(left.pair.x0, 84.0f);
  input.release(kKeyLeft);
  input.release(kKeyRight);
  left.control(readKeyboardInput(left));
  EXPECT_EQ(left.pair.x0, 80.0f);
  EXPECT_EQ(left.pair.slideLeft, 0.0f);
}

TEST_F(ControlTest, SlidesStopAtWallsAndDrops) {
  placePair(0, 5, 1);
  EXPECT_FALSE(left.slide(-4.0f));
  EXPECT_EQ(left.pair.slideVelocity, -4.0f);  // kept even when refused
  placePair(5, 5, 1);
  EXPECT_FALSE(left.slide(4.0f));
  setGrid(left, "#.....");
  placePair(1, 10, 1);
  EXPECT_FALSE(left.slide(-4.0f));
  placePair(1, 9, 1);
  EXPECT_TRUE(left.slide(-4.0f));
  EXPECT_TRUE(left.slide(4.0f));  // a slide in progress answers yes, unchanged
  EXPECT_EQ(left.pair.slideTargetX, 0.0f);
}

// Landing as a slide towards the wall starts: the pair snaps to the target
// column and the slide would carry it on past the wall, where a half would
// be lost or two halves share a cell; it stops at the wall instead.
TEST_F(ControlTest, APairLandingMidSlideLocksBothHalvesInsideTheWell) {
  const struct {
    int column;
    int16_t orientation;
    int pivotColumn, secondColumn, secondRow;
  } cases[] = {{1, 4, 0, 1, 10}, {2, 2, 1, 0, 10}, {1, 1, 0, 0, 9}};
  for (const auto& c : cases) {
    left.grid = Grid{};
    left.spawn(right);
    placePair(c.column, 10, c.orientation);
    input.press(kKeyLeft);
    input.press(kKeyDown);
    int frames = 0;
    while (left.pair.active() && frames < 50) {
      left.control(readKeyboardInput(left));
      ++frames;
      for (float x : {left.pair.x0, left.pair.x1}) EXPECT_GE(x, 0.0f) << c.orientation << " frame " << frames;
    }
    input.release(kKeyLeft);
    input.release(kKeyDown);
    int occupied = 0;
    for (const Cell& cell : left.grid) occupied += cell.occupied();
    EXPECT_EQ(occupied, 2) << "orientation " << c.orientation;
    EXPECT_TRUE(left.grid[cellIndex(c.pivotColumn, 10)].occupied()) << c.orientation;
    EXPECT_TRUE(left.grid[cellIndex(c.secondColumn, c.secondRow)].occupied()) << c.orientation;
  }
}

TEST_F(ControlTest, TurnsCheckTheCornerAndNeverKickOffWalls) {
  struct Case {
    const char* rows;
    int column, row;
    int16_t from;
    bool accepted;
  } cases[] = {
      {"......", 2, 5, 2, true},
      {".#....\n......\n......\n......\n......", 2, 5, 2, false},  // corner below-left
      {"......", 0, 5, 1, false},                                   // half would go left of 0
      {"......", 5, 5, 3, false},                                   // half would go right of 200
      {"......", 3, 10, 2, false},                                  // half would go below the floor
      {"......", 3, 0, 4, true},                                    // above the grid is allowed
  };
  for (const Case& c : cases) {
    setGrid(left, c.rows);
    placePair(c.column, c.row, c.from);
    left.clearSoundsPlayed();
    EXPECT_EQ(left.turn(), c.accepted) << c.rows << " " << c.from;
    EXPECT_EQ(left.pair.orientation, c.accepted ? c.from % 4 + 1 : c.from);
    EXPECT_EQ(soundCount(left, kSoundRotate), c.accepted ? 1 : 0);
    EXPECT_EQ(left.turn(), false);  // the turn animation is still running
  }
}

TEST_F(ControlTest, HeldTurnKeyTurnsOnceOrRepeatsWithTheGamepadSetting) {
  for (uint8_t gamepad : {0, 1}) {
    gamepadEnabled = gamepad;
    placePair(2, 3, 1);
    left.pair.turnAngle = 471;
    left.turnHeld = false;
    left.clearSoundsPlayed();
    input.press(kKeySpace);
    for (int i = 0; i < 30; ++i) left.control(readKeyboardInput(left));
    input.release(kKeySpace);
    // A quarter turn is animated for 10 frames; the gamepad setting turns
    // again on the frame after.
    EXPECT_EQ(soundCount(left, kSoundRotate), gamepad ? 3 : 1) << int(gamepad);
  }
}

TEST_F(ControlTest, AHalfLockedAboveTheGridLoses) {
  setGrid(left, R"(
      ...a..
      ...b..
      ...a..
      ...b..
      ...a..
      ...b..
      ...a..
      ...b..
      ...a..
      ...b..)");
  input.press(kKeyDown);
  for (int i = 0; i < 40 && left.pair.active(); ++i) left.control(readKeyboardInput(left));
  EXPECT_FALSE(left.pair.active());
  EXPECT_TRUE(left.hasLost());
  EXPECT_TRUE(left.grid[3].occupied());  // the pivot was written in row 0
}

TEST_F(ControlTest, TheComputerStandInKeepsThePairFallingSlowly) {
  // The right Board is steered by the computer, which answers Idle.
  right.update(left);
  ASSERT_TRUE(right.pair.active());
  for (int i = 0; i < 10; ++i) right.control(readKeyboardInput(right));
  EXPECT_EQ(right.pair.fallBoost, 1);
  // The first frame falls at the speed dealt, then at the raised one.
  EXPECT_NEAR(right.pair.y0, 0.5f + 9 * 0.51f, 1e-4f);
}
