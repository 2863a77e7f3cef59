#include "match/MatchFlow.h"

#include <cmath>

#include "board/Board.h"
#include "cpu/LevelTable.h"
#include "engine/KRandom.h"

namespace {
constexpr int kLeft = 0;
constexpr int kRight = 1;
constexpr int kRoundsToWin = 2;
constexpr float kCurtainBottom = 420.0f;
constexpr float kCurtainGravity = 0.3f;
constexpr int kBackdropHeight = 420;
constexpr int kCountdownStepFrames = 52;
}  // namespace

MatchFlow::MatchFlow(MatchState& state, MatchScreen& screen, MatchInput& input)
    : state_(state),
      random_(state.random),
      left_(state.left),
      right_(state.right),
      queue_(state.queue),
      screen_(screen),
      input_(input) {}

void MatchFlow::startBoardRound(Board& board, int side) {
  screen_.selectSide(side);
  board.startRound(state_.levelTable, input_.roundSeed(board, state_.roundIndex));
}

void MatchFlow::controlBoard(Board& board, int side) {
  screen_.selectSide(side);
  if (board.controlMode == 1)
    board.control(input_.boardInput(board));
  else
    board.control(BoardInput());
}

void MatchFlow::setUpMatch(const MatchConfig& config) {
  buildLevelTable(state_.levelTable);
  state_.opponents[kLeft] = config.opponents[kLeft];
  state_.opponents[kRight] = config.opponents[kRight];
  screen_.beginSetUp();
  state_.levelNumber = 1;
  state_.matchMode = config.mode;
  state_.roundIndex = 0;
  loadFaces(config.mode);
  state_.stars.reset();
  screen_.fadeOutScreen();
  state_.sceneIndex = config.scenery >= 0 && config.scenery < 7 ? config.scenery : 0;
  if (state_.sceneIndex == 6) state_.sceneIndex = randomMod(6);
  screen_.loadPanelPicture();
  screen_.showLoadingLabel(true);
  screen_.loadTileAndAtlas();
  queue_.clear();
  state_.water[kLeft] = config.water[kLeft];
  state_.water[kRight] = config.water[kRight];

  state_.stage = 0;
  left_.setRules(config.rules);
  left_.reset();
  startBoardRound(left_, kLeft);
  left_.setWaterSetting(config.water[kLeft]);
  left_.setKeys(2, config.mode);
  right_.setRules(config.rules);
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
  state_.matchOver = 0;
}

void MatchFlow::loadFaces(int32_t mode) {
  for (int side : {kLeft, kRight}) {
    const int32_t own = state_.opponents[side];
    state_.board(side).cpu.skill.opponent = own != 0 ? own : state_.levelNumber;
  }
  screen_.loadFaces(mode);
}

void MatchFlow::startMatchMusic() {
  const int r = KRandom::Next();
  screen_.playMatchMusic(r);
}

void MatchFlow::stepWinStars() {
  if (state_.stars.step(left_.addRoundWins(0), right_.addRoundWins(0))) screen_.playStarSound();
}

void MatchFlow::runRoundStart() {
  screen_.startCountdown();
  int count = 3;
  int tick = 0;
  int y = 0;
  state_.countdownFrames = 0;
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
    ++state_.countdownFrames;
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
void stepDrawnGrid(Board& board, MatchFrameView& view, int side) {
  view.preview[side] = board.previewNextPair();
  view.repairedFrames[side] = board.repairCellFrames();
  board.checkWaterLoss();
  board.stepMarkAlpha();
}
}  // namespace

MatchFrameView MatchFlow::stepFrame() {
  left_.clearSoundsPlayed();
  right_.clearSoundsPlayed();
  updateBoards();
  // What drawing the frame changes, in the order the frame is drawn.
  MatchFrameView view;
  stepDrawnGrid(left_, view, kLeft);
  stepDrawnGrid(right_, view, kRight);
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
  screen_.playBoardSounds();
  screen_.frameSettled(roundOver);
  if (roundOver) finishRound();
  screen_.flip();
}

void MatchFlow::playMatch() {
  do {
    if (input_.escape(screen_)) return;
    matchFrame();
    if (input_.pause(screen_)) screen_.pauseMatch();
  } while (state_.matchOver == 0 && !screen_.quitRequested());
}

void MatchFlow::finishRound() {
  Board& winner = left_.hasLost() ? right_ : left_;
  Board& loser = left_.hasLost() ? left_ : right_;
  winner.addRoundWins(1);
  winner.addScore(loser.roundPoints);
  loser.addScore(-loser.roundPoints);
  left_.clearRoundPoints();
  right_.clearRoundPoints();

  float& pos = state_.curtainPos;
  float& vel = state_.curtainVel;
  pos = 0.0f;
  vel = 0.0f;
  state_.closingFrames = 0;
  for (;;) {
    right_.stepWater();
    left_.stepWater();
    pos += vel;
    vel += kCurtainGravity;
    if (pos > kCurtainBottom) {
      vel = vel / -2.0f;
      pos = kCurtainBottom;
    }
    stepWinStars();
    screen_.drawClosingFrame(pos);
    ++state_.closingFrames;
    if (pos == kCurtainBottom && std::fabs(vel) <= 2.0f) break;
    screen_.flip();
  }

  if (state_.matchMode == vsComputer && left_.addRoundWins(0) >= kRoundsToWin) {
    state_.stage += 1;
    left_.addRoundWins(-99);
    right_.addRoundWins(-99);
    state_.stars.reset();
    state_.levelNumber += 1;
    loadFaces(state_.matchMode);
    right_.clearScore();
    right_.clearRoundPoints();
  } else if (decideMatch()) {
    return;
  }

  queue_.clear();
  state_.roundIndex += 1;
  startBoardRound(left_, kLeft);
  left_.reset();
  left_.setWaterSetting(state_.water[kLeft]);
  startBoardRound(right_, kRight);
  right_.reset();
  right_.setWaterSetting(state_.water[kRight]);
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
  state_.stars.reset();
  if (answer == RematchAnswer::end) {
    state_.matchOver = 1;
    return true;
  }
  left_.addRoundWins(-99);
  right_.addRoundWins(-99);
  state_.stars.reset();
  return false;
}
