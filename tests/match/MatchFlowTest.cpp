// The match flow without a screen: frame counts of the countdown and the
// closing animation, settling, the next opponent, the rematch answers and
// the order of the Boards within a frame, as the game runs them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

#include "board/Board.h"
#include "board/PieceQueue.h"
#include "cpu/SkillProfile.h"
#include "engine/KControls.h"
#include "engine/KRandom.h"
#include "match/MatchFlow.h"
#include "match/MatchValues.h"
#include "match/WinStars.h"
#include "settings/Prefs.h"

namespace {

uint32_t fixedSeed(const Board& board, int32_t) { return 1234u + static_cast<uint32_t>(board.side()); }

struct CountdownFrame {
  int y, count, tick;
};

class RecordingScreen : public MatchScreen {
 public:
  explicit RecordingScreen(const MatchState& state) : state(state) {}

  const MatchState& state;
  std::vector<CountdownFrame> countdown;
  std::vector<float> curtain;
  std::vector<int> sides;
  std::vector<int32_t> faces;
  std::vector<int> music;
  // The one-win star's fade of each player on each closing frame, and the
  // closing frames drawn before each star sound.
  std::vector<std::array<float, 2>> starFades;
  std::vector<size_t> starSoundsAt;
  int flips = 0;
  int rematchQuestions = 0;
  int starSounds = 0;
  RematchAnswer answer = RematchAnswer::end;
  bool escape = false;

  void drawCountdownFrame(int y, int count, int tick) override { countdown.push_back({y, count, tick}); }
  void drawClosingFrame(float pos) override {
    curtain.push_back(pos);
    starFades.push_back({state.stars.fade[0][1], state.stars.fade[1][1]});
  }
  void selectSide(int side) override { sides.push_back(side); }
  void loadFaces(int32_t) override { faces.push_back(state.levelNumber); }
  void playMatchMusic(int r) override { music.push_back(r); }
  void flip() override { ++flips; }
  void playStarSound() override {
    ++starSounds;
    starSoundsAt.push_back(curtain.size());
  }
  bool escapeHeld() override { return escape; }
  RematchAnswer askRematch() override {
    ++rematchQuestions;
    return answer;
  }
};

class MatchFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    prefs = Prefs();
    Board::setRoundSeedSource(fixedSeed);
  }
  void TearDown() override { Board::setRoundSeedSource(nullptr); }

  // The match set up and, unless asked not to, counted down.
  void setUp(int32_t mode, uint8_t ruleSet, bool countDown = true) {
    MatchConfig config;
    config.mode = mode;
    config.rules.ruleSet = ruleSet;
    flow.setUpMatch(config);
    if (countDown) flow.runRoundStart();
    screen.countdown.clear();
    screen.curtain.clear();
    screen.flips = 0;
  }

  // The left (or right) Board loses the round with `points` round points.
  void loseRound(Board& loser, int32_t points) {
    loser.setLost();
    loser.addScore(points);
  }

  MatchState state;
  Board& left = state.left;
  Board& right = state.right;
  RecordingScreen screen{state};
  MatchInput players;
  MatchFlow flow{state, screen, players};
};

TEST_F(MatchFlowTest, CountdownRunsTwoHundredTenFramesWithItsCounts) {
  setUp(vsComputer, 0, false);
  flow.runRoundStart();
  ASSERT_EQ(screen.countdown.size(), 210u);
  EXPECT_EQ(screen.flips, 210);
  // Frame numbers from 1: count 3 on 1..51, 2 on 52..103, 1 on 104..155,
  // 0 on 156..207, no label on the last three.
  const struct {
    int frame, count;
  } expected[] = {{1, 3}, {51, 3}, {52, 2}, {103, 2}, {104, 1}, {155, 1}, {156, 0}, {207, 0}, {208, -1}, {210, -1}};
  for (const auto& e : expected) EXPECT_EQ(screen.countdown[e.frame - 1].count, e.count) << "frame " << e.frame;
  EXPECT_EQ(screen.countdown.front().y, 0);
  EXPECT_EQ(screen.countdown.back().y, 418);
}

TEST_F(MatchFlowTest, CountdownStepsTheWaterOfBothBoardsEveryFrame) {
  // Rule set 1 draws one number per water step: right then left, 210 frames.
  setUp(twoPlayers, 1, false);
  const uint64_t before = KRandom::DrawCount();
  flow.runRoundStart();
  EXPECT_EQ(KRandom::DrawCount() - before, 420u);
  setUp(twoPlayers, 0, false);
  const uint64_t still = KRandom::DrawCount();
  flow.runRoundStart();
  EXPECT_EQ(KRandom::DrawCount() - still, 0u);
}

TEST_F(MatchFlowTest, SetUpDrawsTheMusicNumberAndTheFirstStepsCountDown) {
  MatchConfig config;
  config.mode = vsComputer;
  config.scenery = 6;
  config.rules.ruleSet = 2;
  flow.setUpMatch(config);
  // The countdown is the match's first steps.
  EXPECT_TRUE(screen.countdown.empty());
  EXPECT_EQ(state.phase, MatchPhase::countdown);
  flow.runRoundStart();
  EXPECT_EQ(screen.countdown.size(), 210u);
  EXPECT_EQ(state.phase, MatchPhase::play);
  ASSERT_EQ(screen.music.size(), 1u);
  EXPECT_GE(state.sceneIndex, 0);
  EXPECT_LE(state.sceneIndex, 5);
  EXPECT_EQ(state.levelNumber, 1);
  EXPECT_EQ(right.cpu.skill.opponent, 1);
  EXPECT_EQ(state.matchOver, 0);
  EXPECT_EQ(left.ruleSet, 2);
  EXPECT_EQ(right.ruleSet, 2);
  EXPECT_EQ(right.controlMode, 0);
  EXPECT_EQ(left.controlMode, 1);
  EXPECT_EQ(left.keyLeft, kKeyLeft);  // one player: the arrow keys on the left
  // Left, then right: each Board's round start is announced before it runs.
  EXPECT_EQ(screen.sides, (std::vector<int>{0, 1}));
}

TEST_F(MatchFlowTest, ClosingAnimationStopsOnFrame159WithTheCurtainDown) {
  setUp(twoPlayers, 0);
  loseRound(right, 0);
  screen.flips = 0;
  flow.finishRound();
  ASSERT_EQ(screen.curtain.size(), 159u);
  EXPECT_EQ(flow.closingFrames(), 159);
  // The last closing frame is drawn but not flipped; the next countdown is.
  EXPECT_EQ(screen.flips, 158 + 210);
  EXPECT_EQ(screen.curtain[53], 420.0f);  // frame 54 reaches the bottom
  EXPECT_LT(screen.curtain[52], 420.0f);
  EXPECT_EQ(screen.curtain.back(), 420.0f);
}

TEST_F(MatchFlowTest, SettlingPassesTheLosersRoundPointsToTheWinner) {
  const struct {
    bool leftLoses;
    int32_t loserPoints, winnerPoints;
    int32_t leftScore, rightScore;
  } cases[] = {
      {true, 30, 12, 0, 12 + 30},   // left loses 30, right keeps its own and gains 30
      {false, 25, 7, 7 + 25, 0},    // right loses
      {true, 0, 9, 0, 9},           // a loser with 0 points changes no score
  };
  for (const auto& c : cases) {
    setUp(twoPlayers, 0);
    Board& loser = c.leftLoses ? left : right;
    Board& winner = c.leftLoses ? right : left;
    winner.addScore(c.winnerPoints);
    winner.clearRoundPoints();
    loseRound(loser, c.loserPoints);
    flow.finishRound();
    EXPECT_EQ(left.score, c.leftScore);
    EXPECT_EQ(right.score, c.rightScore);
    EXPECT_EQ(winner.roundWins, 1);
    EXPECT_EQ(loser.roundWins, 0);
    EXPECT_EQ(left.roundPoints, 0);
    EXPECT_EQ(right.roundPoints, 0);
    EXPECT_FALSE(left.hasLost());  // the next round has started
  }
}

TEST_F(MatchFlowTest, BothBoardsLostMakesTheRightBoardTheWinner) {
  setUp(twoPlayers, 0);
  left.setLost();
  right.setLost();
  flow.finishRound();
  EXPECT_EQ(right.roundWins, 1);
  EXPECT_EQ(left.roundWins, 0);
}

TEST_F(MatchFlowTest, TwoWonRoundsBringTheNextOpponent) {
  setUp(vsComputer, 0);
  state.levelNumber = 10;
  left.addRoundWins(1);
  right.addRoundWins(1);
  left.addScore(40);
  right.addScore(15);
  left.clearRoundPoints();
  right.clearRoundPoints();
  loseRound(right, 5);
  state.stage = 9;
  screen.faces.clear();
  flow.finishRound();
  EXPECT_EQ(screen.rematchQuestions, 0);  // the human's second win never asks
  EXPECT_EQ(state.levelNumber, 11);
  EXPECT_EQ(right.cpu.skill.opponent, 11);
  EXPECT_EQ(screen.faces, (std::vector<int32_t>{11}));
  EXPECT_STREQ(rightFaceName(vsComputer, state.levelNumber), "data\\gfx\\cpu11.tga");  // Master
  EXPECT_EQ(state.stage, 10);
  EXPECT_EQ(left.roundWins, 0);
  EXPECT_EQ(right.roundWins, 0);
  EXPECT_EQ(left.score, 40 + 5);  // the player's score stays
  EXPECT_EQ(right.score, 0);      // the computer's is cleared
  EXPECT_EQ(state.matchOver, 0);
  EXPECT_EQ(screen.countdown.size(), 210u);
  // The next match starts again at the first opponent.
  setUp(vsComputer, 0);
  EXPECT_EQ(state.levelNumber, 1);
  EXPECT_EQ(right.cpu.skill.opponent, 1);
  EXPECT_EQ(state.stage, 0);
}

TEST_F(MatchFlowTest, RightFacesRunOneToTenThenMaster) {
  const struct {
    int32_t mode, level;
    const char* name;
  } cases[] = {{vsComputer, 1, "data\\gfx\\cpu1.tga"},
               {vsComputer, 10, "data\\gfx\\cpu10.tga"},
               {vsComputer, 11, "data\\gfx\\cpu11.tga"},
               {vsComputer, 27, "data\\gfx\\cpu11.tga"},
               {twoPlayers, 1, "data\\gfx\\you2.tga"}};
  for (const auto& c : cases) EXPECT_STREQ(rightFaceName(c.mode, c.level), c.name) << c.level;
}

TEST_F(MatchFlowTest, RematchAnswers) {
  // In vsComputer the computer's second win asks; in twoPlayers either's.
  const struct {
    int32_t mode;
    bool leftWins;
    RematchAnswer answer;
  } cases[] = {{vsComputer, false, RematchAnswer::rematch},
               {vsComputer, false, RematchAnswer::end},
               {twoPlayers, true, RematchAnswer::rematch},
               {twoPlayers, false, RematchAnswer::end}};
  for (const auto& c : cases) {
    setUp(c.mode, 2);
    screen.rematchQuestions = 0;
    screen.music.clear();
    screen.answer = c.answer;
    Board& winner = c.leftWins ? left : right;
    Board& loser = c.leftWins ? right : left;
    winner.addRoundWins(1);
    left.addScore(20);
    right.addScore(30);
    loseRound(loser, 4);
    const int32_t level = state.levelNumber;
    flow.finishRound();
    EXPECT_EQ(screen.rematchQuestions, 1);
    EXPECT_EQ(state.levelNumber, level);
    // Every star is cleared; after a rematch the next countdown has faded
    // the zero-win slots in again.
    for (int player = 0; player < 2; ++player)
      for (int wins = 0; wins < WinStars::kSlots; ++wins)
        EXPECT_EQ(state.stars.fade[player][wins], c.answer == RematchAnswer::rematch && wins == 0 ? 1.0f : 0.0f)
            << "player " << player << " wins " << wins;
    if (c.answer == RematchAnswer::rematch) {
      EXPECT_EQ(state.matchOver, 0);
      EXPECT_EQ(left.score, 0);
      EXPECT_EQ(right.score, 0);
      EXPECT_EQ(winner.roundWins, 0);
      EXPECT_EQ(screen.music.size(), 1u);  // the match music restarts
      EXPECT_EQ(screen.countdown.size(), 210u);
    } else {
      EXPECT_EQ(state.matchOver, 1);
      EXPECT_EQ(winner.roundWins, 2);
      EXPECT_TRUE(screen.music.empty());
      EXPECT_TRUE(screen.countdown.empty());  // no next round
    }
  }
}

TEST_F(MatchFlowTest, FrameRunsControlsBeforeUpdatesLeftFirst) {
  setUp(vsComputer, 0);
  screen.sides.clear();
  flow.step();
  EXPECT_EQ(screen.sides, (std::vector<int>{0, 1, 0, 1}));
  EXPECT_EQ(screen.flips, 1);
  EXPECT_TRUE(left.pair.active());
  EXPECT_TRUE(right.pair.active());
  // Both Boards were dealt the same first pair, and the preview made the second.
  EXPECT_EQ(left.pair.halves[0].colour, right.pair.halves[0].colour);
  EXPECT_GE(state.queue.count(), 2u);
}

TEST_F(MatchFlowTest, EscapeHeldEndsTheMatchBeforeAnyFrame) {
  setUp(vsComputer, 0);
  screen.escape = true;
  screen.sides.clear();
  flow.playMatch();
  EXPECT_TRUE(screen.sides.empty());
  EXPECT_EQ(screen.flips, 0);
}

TEST_F(MatchFlowTest, ANewStarFliesInOverFortyFramesWithTheSoundOnItsFirstOnly) {
  for (const int winner : {0, 1}) {
    setUp(twoPlayers, 0);
    screen.starFades.clear();
    screen.starSoundsAt.clear();
    loseRound(winner == 0 ? right : left, 0);
    flow.finishRound();
    // One sound, before the first closing frame is drawn; none in the next
    // round's countdown.
    EXPECT_EQ(screen.starSoundsAt, (std::vector<size_t>{0})) << "winner " << winner;
    ASSERT_EQ(screen.starFades.size(), 159u);
    for (size_t frame = 1; frame <= screen.starFades.size(); ++frame) {
      const std::array<float, 2>& fade = screen.starFades[frame - 1];
      const float expected = frame < 40 ? 0.025f * static_cast<float>(frame) : 1.0f;
      EXPECT_NEAR(fade[winner], expected, 1e-5f) << "winner " << winner << " frame " << frame;
      EXPECT_LE(fade[winner], 1.0f);
      EXPECT_EQ(fade[1 - winner], 0.0f) << "winner " << winner << " frame " << frame;
    }
  }
}

// A copy of the state between any two steps (countdown, running frames,
// closing, question) is a whole keyframe: put back, the flow steps on from
// it exactly as it did the first time.
TEST_F(MatchFlowTest, ACopyOfTheStateAtAnyStepPlaysOnTheSame) {
  const auto fingerprint = [this] {
    return matchChecksum(state) ^ static_cast<uint32_t>(state.phase) << 28 ^
           static_cast<uint32_t>(state.countdownFrames + 1000 * state.closingFrames);
  };
  for (const uint8_t ruleSet : {0, 1, 2}) {
    MatchConfig config;
    config.mode = twoPlayers;
    config.rules.ruleSet = ruleSet;
    config.computerOnBothSides = true;
    screen.answer = RematchAnswer::rematch;
    flow.setUpMatch(config);
    std::vector<uint32_t> sums;
    std::vector<MatchState> keys;
    std::set<MatchPhase> seen;
    // Two matches' worth of steps at most: the first is decided and
    // rematched well within them.
    constexpr size_t kSteps = 60000;
    constexpr size_t kEvery = 97;
    constexpr size_t kCompared = 1500;
    for (size_t step = 0; step < kSteps && state.roundIndex < 4; ++step) {
      if (step % kEvery == 0) keys.push_back(state);
      flow.step();
      sums.push_back(fingerprint());
      seen.insert(state.phase);
    }
    // The steps went through the countdown, the running frames, the closing
    // animation and the question.
    EXPECT_EQ(seen.size(), 4u) << "rule set " << int(ruleSet);
    for (size_t k = 1; k < keys.size(); k += 7) {
      state = keys[k];
      for (size_t step = k * kEvery; step < std::min(sums.size(), k * kEvery + kCompared); ++step) {
        flow.step();
        ASSERT_EQ(fingerprint(), sums[step])
            << "rule set " << int(ruleSet) << ", from step " << k * kEvery << ", at step " << step;
      }
    }
  }
}

}  // namespace
