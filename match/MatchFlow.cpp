#include "match/MatchFlow.h"

#include <cmath>

#include "board/Board.h"
#include "board/PieceQueue.h"
#include "cpu/LevelTable.h"
#include "cpu/SkillProfile.h"
#include "engine/KRandom.h"
#include "match/MatchValues.h"
#include "match/WinStars.h"
#include "settings/Prefs.h"

namespace {
constexpr int kLeft = 0;
constexpr int kRight = 1;
constexpr int kRoundsToWin = 2;
constexpr float kCurtainBottom = 420.0f;
constexpr float kCurtainGravity = 0.3f;
constexpr int kBackdropHeight = 420;
constexpr int kCountdownStepFrames = 52;
}  // namespace

MatchFlow::MatchFlow(Board& left, Board& right, PieceQueue& queue, MatchScreen& screen, MatchInput& input)
    : left_(left), right_(right), queue_(queue), screen_(screen), input_(input) {}

void MatchFlow::startBoardRound(Board& board, int side) {
  screen_.selectSide(side);
  board.startRound(levelTable, input_.roundSeed(board));
}

void MatchFlow::controlBoard(Board& board, int side) {
  screen_.selectSide(side);
  if (board.controlMode == 1)
    board.control(input_.boardInput(board));
  else
    board.control(BoardInput());
}

void MatchFlow::setUpMatch(const MatchConfig& config) {
  buildLevelTable();
  screen_.beginSetUp();
  levelNumber = 1;
  matchMode = config.mode;
  roundIndex = 0;
  loadFaces(config.mode);
  resetWinStars();
  screen_.fadeOutScreen();
  if (prefs.scenery >= 7) prefs.scenery = 0;
  sceneIndex = prefs.scenery;
  if (sceneIndex == 6) sceneIndex = randomMod(6);
  screen_.loadPanelPicture();
  screen_.showLoadingLabel(true);
  screen_.loadTileAndAtlas();
  queue_.clear();
  prefs.gameType = config.ruleSet;
  water_[kLeft] = config.water[kLeft];
  water_[kRight] = config.water[kRight];

  Board::setStage(0);
  left_.setRuleSet(config.ruleSet);
  left_.reset();
  startBoardRound(left_, kLeft);
  left_.setWaterSetting(config.water[kLeft]);
  left_.setKeys(2, config.mode);
  right_.setRuleSet(config.ruleSet);
  right_.reset();
  startBoardRound(right_, kRight);
  right_.setWaterSetting(config.water[kRight]);
  right_.setKeys(1, config.mode);

  left_.clearRoundWins();
  right_.clearRoundWins();
  left_.clearScore();
  right_.clearScore();
  right_.setControlMode(config.mode == vsComputer || config.computerOnBothSides ? 0 : 1);
  left_.setControlMode(config.computerOnBothSides ? 0 : 1);

  screen_.composeBackground();
  screen_.showLoadingLabel(false);
  screen_.fadeInMatchScreen();
  startMatchMusic();
  screen_.setMatchVolumes();
  if (!config.countdownByCaller) runRoundStart();
  matchOver = 0;
}

void MatchFlow::loadFaces(int32_t mode) {
  opponentNumber = levelNumber;
  screen_.loadFaces(mode);
}

void MatchFlow::startMatchMusic() {
  const int r = KRandom::Next();
  screen_.playMatchMusic(r);
}

void MatchFlow::stepWinStars() {
  if (::stepWinStars(left_.addRoundWins(0), right_.addRoundWins(0))) screen_.playStarSound();
}

void MatchFlow::runRoundStart() {
  screen_.startCountdown();
  int count = 3;
  int tick = 0;
  int y = 0;
  countdownFrames_ = 0;
  do {
    right_.stepWater();
    left_.stepWater();
    const int backdropY = y;
    y += 2;
    if (y > kBackdropHeight) break;
    tick += 1;
    if (tick == kCountdownStepFrames) {
      tick = 0;
      count -= 1;
    }
    stepWinStars();
    screen_.drawCountdownFrame(backdropY, count, tick);
    screen_.flip();
    ++countdownFrames_;
  } while (y < kBackdropHeight);
}

void MatchFlow::updateBoards() {
  controlBoard(left_, kLeft);
  controlBoard(right_, kRight);
  screen_.selectSide(kLeft);
  left_.update(right_);
  screen_.selectSide(kRight);
  right_.update(left_);
}

namespace {
// What drawing a Board's grid changes, in the order of the drawing.
std::array<int32_t, 2> stepDrawnGrid(Board& board) {
  const std::array<int32_t, 2> preview = board.previewNextPair();
  board.repairCellFrames();
  board.checkWaterLoss();
  board.stepMarkAlpha();
  return preview;
}
}  // namespace

MatchFrameView MatchFlow::stepFrame() {
  left_.clearSoundsPlayed();
  right_.clearSoundsPlayed();
  updateBoards();
  // What drawing the frame changes, in the order the frame is drawn.
  MatchFrameView view;
  view.preview[0] = stepDrawnGrid(left_);
  view.preview[1] = stepDrawnGrid(right_);
  view.chainFlash[0] = left_.stepChainFlash();
  view.chainFlash[1] = right_.stepChainFlash();
  view.bigChainFlash[0] = left_.stepBigChainFlash();
  view.bigChainFlash[1] = right_.stepBigChainFlash();
  stepWinStars();
  return view;
}

bool MatchFlow::settleFrame() {
  return left_.endRoundClearDown(right_) && left_.boardEmptyAfterLoss(right_) && right_.boardEmptyAfterLoss(left_);
}

void MatchFlow::matchFrame() {
  screen_.drawMatchFrame(stepFrame());
  const bool roundOver = settleFrame();
  screen_.frameSettled(roundOver);
  if (roundOver) finishRound();
  screen_.flip();
}

void MatchFlow::playMatch() {
  do {
    if (input_.escape(screen_)) return;
    matchFrame();
    if (input_.pause(screen_)) screen_.pauseMatch();
  } while (matchOver == 0 && !screen_.quitRequested());
}

void MatchFlow::finishRound() {
  Board& winner = left_.hasLost() ? right_ : left_;
  Board& loser = left_.hasLost() ? left_ : right_;
  winner.addRoundWins(1);
  winner.addScore(loser.roundPoints);
  loser.addScore(-loser.roundPoints);
  left_.clearRoundPoints();
  right_.clearRoundPoints();

  curtainPos_ = 0.0f;
  curtainVel_ = 0.0f;
  closingFrames_ = 0;
  for (;;) {
    right_.stepWater();
    left_.stepWater();
    curtainPos_ += curtainVel_;
    curtainVel_ += kCurtainGravity;
    if (curtainPos_ > kCurtainBottom) {
      curtainVel_ = curtainVel_ / -2.0f;
      curtainPos_ = kCurtainBottom;
    }
    stepWinStars();
    screen_.drawClosingFrame(curtainPos_);
    ++closingFrames_;
    if (curtainPos_ == kCurtainBottom && std::fabs(curtainVel_) <= 2.0f) break;
    screen_.flip();
  }

  if (matchMode == vsComputer && left_.addRoundWins(0) >= kRoundsToWin) {
    Board::setStage(Board::stage() + 1);
    left_.addRoundWins(-99);
    right_.addRoundWins(-99);
    resetWinStars();
    levelNumber += 1;
    loadFaces(matchMode);
    right_.clearScore();
    right_.clearRoundPoints();
  } else if (decideMatch()) {
    return;
  }

  queue_.clear();
  roundIndex += 1;
  startBoardRound(left_, kLeft);
  left_.reset();
  left_.setWaterSetting(water_[kLeft]);
  startBoardRound(right_, kRight);
  right_.reset();
  right_.setWaterSetting(water_[kRight]);
  runRoundStart();
}

bool MatchFlow::decideMatch() {
  if (left_.addRoundWins(0) < kRoundsToWin && right_.addRoundWins(0) < kRoundsToWin) return false;
  const RematchAnswer answer = input_.rematch(screen_);
  if (answer == RematchAnswer::rematch) {
    left_.clearScore();
    right_.clearScore();
    startMatchMusic();
  }
  resetWinStars();
  if (answer == RematchAnswer::end) {
    matchOver = 1;
    return true;
  }
  left_.addRoundWins(-99);
  right_.addRoundWins(-99);
  resetWinStars();
  return false;
}
