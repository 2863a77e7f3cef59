/*
 * Drives a match as a state machine over MatchState. step dispatches on the phase to the
 * countdown, play, closing or rematch-question step, and each of these moves the phase on when its
 * part is done. All drawing and sound go through MatchScreen, and all human answers come through
 * MatchInput. Because the phase, frame counters, curtain and pause flag live in the shared state,
 * the split entry points can be mixed with step.
 */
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
  // The side is selected before the round starts, so the screen work for this side goes to this
  // Board. The seed depends on the round index.
  screen_.selectSide(side);
  board.startRound(state_.levelTable, input_.roundSeed(board, state_.roundIndex));
}

void MatchFlow::controlBoard(Board& board, int side) {
  screen_.selectSide(side);
  // Only control mode 1 reads the input; every other mode gets an empty BoardInput.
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
  // Mode 0 is the computer: on the right against the computer or in headless matches, and on the
  // left only in headless matches.
  right_.setControlMode(config.mode == vsComputer || config.computerOnBothSides ? 0 : 1);
  left_.setControlMode(config.computerOnBothSides ? 0 : 1);

  screen_.composeBackground();
  screen_.showLoadingLabel(false);
  screen_.fadeInMatchScreen();
  startMatchMusic();
  screen_.setMatchVolumes();
  state_.phase = MatchPhase::countdown;
  state_.countdownFrames = 0;
  state_.pauseDue = false;
  state_.matchOver = 0;
}

void MatchFlow::loadFaces(int32_t mode) {
  for (int side : {kLeft, kRight}) {
    const int32_t own = state_.opponents[side];
    // A side's own opponent wins over the ladder. A value of 0 takes levelNumber, so calling
    // loadFaces after levelNumber rises moves to the next opponent.
    state_.board(side).cpu.skill.opponent = own != 0 ? own : state_.levelNumber;
  }
  screen_.loadFaces(mode);
}

void MatchFlow::startMatchMusic() {
  const int r = KRandom::Next();
  screen_.playMatchMusic(r);
}

// addRoundWins(0) reads each side's win count without changing it.
bool MatchFlow::stepWinStars() { return state_.stars.step(left_.addRoundWins(0), right_.addRoundWins(0)); }

bool MatchFlow::step() {
  switch (state_.phase) {
    case MatchPhase::countdown: countdownStep(); break;
    case MatchPhase::play: playStep(); break;
    case MatchPhase::closing: closingStep(); break;
    case MatchPhase::question: questionStep(); break;
    case MatchPhase::over: break;
  }
  return state_.phase != MatchPhase::over;
}

void MatchFlow::playMatch() {
  while (step() && !screen_.quitRequested()) {
  }
}

void MatchFlow::runRoundStart() {
  while (state_.phase == MatchPhase::countdown) step();
}

void MatchFlow::finishRound() {
  // A round still in play is ended first. Steps then run through the closing, any question and the
  // next countdown until play resumes or the match is over.
  if (state_.phase == MatchPhase::play) endRound();
  while (state_.phase != MatchPhase::play && state_.phase != MatchPhase::over) step();
}

// The backdrop rolls down 2 pixels a frame; the label counts 3, 2, 1, 0
// and −1, 52 frames each.
void MatchFlow::countdownStep() {
  const int frame = state_.countdownFrames;
  if (frame == 0) screen_.startCountdown();
  right_.stepWater();
  left_.stepWater();
  const int ticks = frame + 1;
  if (stepWinStars()) screen_.playStarSound();
  // Frame 0 gives tick 1 and label 3, frame 51 reaches 52 ticks and label 2, and frame 207 reaches
  // -1. After 210 frames, 2×210 reaches 420 and play starts.
  screen_.drawCountdownFrame(2 * frame, 3 - ticks / kCountdownStepFrames, ticks % kCountdownStepFrames);
  screen_.flip();
  ++state_.countdownFrames;
  if (2 * state_.countdownFrames < kBackdropHeight) return;
  state_.phase = MatchPhase::play;
  // The pause owed by the last round's final frame is asked for only here, once the countdown is
  // over.
  checkPause();
}

void MatchFlow::checkPause() {
  if (!state_.pauseDue) return;
  state_.pauseDue = false;
  if (input_.pause(screen_)) screen_.pauseMatch();
}

void MatchFlow::updateBoards() {
  controlBoard(left_, kLeft);
  // Both Boards take their input before either one updates; left then updates against right, then
  // right against left.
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
  view.starSound = stepWinStars();
  return view;
}

bool MatchFlow::settleFrame() {
  // The && chain stops at the first false, so right's test runs only after left's clear-down and
  // left's own test have both returned true.
  return left_.endRoundClearDown(right_) && left_.boardEmptyAfterLoss(right_) && right_.boardEmptyAfterLoss(left_);
}

void MatchFlow::playFrameSounds(const MatchFrameView& view) {
  if (view.starSound) screen_.playStarSound();
  screen_.playBoardSounds();
}

// Escape ends the match before the frame; the pause comes after it, or for
// a round's last frame once the next round has counted down.
void MatchFlow::playStep() {
  if (input_.escape(screen_)) {
    state_.phase = MatchPhase::over;
    return;
  }
  const MatchFrameView view = stepFrame();
  screen_.drawMatchFrame(view);
  const bool roundOver = settleFrame();
  playFrameSounds(view);
  screen_.frameSettled(roundOver);
  // On a round's last frame neither the flip nor the pause check runs: the closing draws over the
  // picture, and the pause stays due until the next countdown ends.
  state_.pauseDue = true;
  if (roundOver) {
    endRound();
    return;
  }
  screen_.flip();
  checkPause();
}

void MatchFlow::endRound() {
  // Left counts as the winner unless it has lost. The loser's round points pass to the winner:
  // with 300, the winner gains 300 and the loser drops 300.
  Board& winner = left_.hasLost() ? right_ : left_;
  Board& loser = left_.hasLost() ? left_ : right_;
  winner.addRoundWins(1);
  winner.addScore(loser.roundPoints);
  loser.addScore(-loser.roundPoints);
  left_.clearRoundPoints();
  right_.clearRoundPoints();
  state_.curtainPos = 0.0f;
  state_.curtainVel = 0.0f;
  state_.closingFrames = 0;
  state_.phase = MatchPhase::closing;
}

// The curtain falls and bounces until it rests at the bottom; its last
// picture stays up for what follows.
void MatchFlow::closingStep() {
  float& pos = state_.curtainPos;
  float& vel = state_.curtainVel;
  right_.stepWater();
  left_.stepWater();
  pos += vel;
  vel += kCurtainGravity;
  if (pos > kCurtainBottom) {
    // Each bounce reverses the speed and halves it; reaching the bottom at speed 10 sends the
    // curtain back up at 5.
    vel = vel / -2.0f;
    pos = kCurtainBottom;
  }
  if (stepWinStars()) screen_.playStarSound();
  screen_.drawClosingFrame(pos);
  ++state_.closingFrames;
  if (!(pos == kCurtainBottom && std::fabs(vel) <= 2.0f)) {
    screen_.flip();
    return;
  }

  // Against the computer, two left wins move the match to the next stage: both win counts get
  // addRoundWins(-99), levelNumber rises, loadFaces takes the new ladder opponent and only the
  // right score is cleared. Two wins on any other path go to the rematch question.
  if (state_.matchMode == vsComputer && left_.addRoundWins(0) >= kRoundsToWin) {
    state_.stage += 1;
    left_.addRoundWins(-99);
    right_.addRoundWins(-99);
    state_.stars.reset();
    state_.levelNumber += 1;
    loadFaces(state_.matchMode);
    right_.clearScore();
    right_.clearRoundPoints();
  } else if (left_.addRoundWins(0) >= kRoundsToWin || right_.addRoundWins(0) >= kRoundsToWin) {
    state_.phase = MatchPhase::question;
    return;
  }
  startNextRound();
}

void MatchFlow::questionStep() {
  // Only rematch clears the scores and restarts the music. The end answer finishes the match with
  // matchOver set to 1. Any other answer resets the win counts and starts a new round with the
  // scores kept.
  const RematchAnswer answer = input_.rematch(screen_);
  if (answer == RematchAnswer::rematch) {
    left_.clearScore();
    right_.clearScore();
    startMatchMusic();
  }
  state_.stars.reset();
  if (answer == RematchAnswer::end) {
    state_.matchOver = 1;
    state_.phase = MatchPhase::over;
    checkPause();
    return;
  }
  left_.addRoundWins(-99);
  right_.addRoundWins(-99);
  state_.stars.reset();
  startNextRound();
}

void MatchFlow::startNextRound() {
  queue_.clear();
  // roundIndex rises before the Boards start, so each round gets its own seed from roundSeed. Here
  // each Board starts its round before reset, while setUpMatch resets first.
  state_.roundIndex += 1;
  startBoardRound(left_, kLeft);
  left_.reset();
  left_.setWaterSetting(state_.water[kLeft]);
  startBoardRound(right_, kRight);
  right_.reset();
  right_.setWaterSetting(state_.water[kRight]);
  state_.countdownFrames = 0;
  state_.phase = MatchPhase::countdown;
}
