// The match from set-up to its end, written once for the game and for the
// headless simulator: rounds opened by the countdown, the per-frame order of
// the two Boards, the end-of-round clear-down, settling, the closing
// animation, the next opponent and the rematch. Everything shown or heard
// goes through the MatchScreen; without one nothing is drawn, and the match
// runs the same, draw for draw.
#pragma once

#include <cstdint>

#include "board/MatchRules.h"
#include "cpu/LevelTable.h"
#include "match/MatchInput.h"
#include "match/MatchScreen.h"
#include "match/MatchState.h"
#include "match/MatchValues.h"

struct MatchConfig {
  int32_t mode = vsComputer;
  // The Boards' rule set (see ruleSetForGameType for the menu's game type),
  // difficulty and group sizes.
  MatchRules rules;
  // 0..5 the scenery, 6 a random one; anything else counts as 0.
  int32_t scenery = 0;
  // Headless matches: the computer steers the left Board as well.
  bool computerOnBothSides = false;
  // Each Board's water setting at the start of every round.
  float water[2] = {0.0f, 0.0f};
  // Each side's own computer opponent for the whole match; 0 follows the
  // ladder (levelNumber).
  int32_t opponents[2] = {0, 0};
};

class MatchFlow {
 public:
  // Frames of the round-start countdown.
  static constexpr int kCountdownFrames = 210;

  // `input` answers for the human Boards. The flow runs `state`, whose
  // generator is the game's while the flow lives.
  MatchFlow(MatchState& state, MatchScreen& screen, MatchInput& input);

  MatchState& state() { return state_; }
  const MatchState& state() const { return state_; }

  // Loads the match and sets it up; the first round's countdown is its
  // first step.
  void setUpMatch(const MatchConfig& config);
  // One frame of the match in its phase, drawn and shown. Most steps end
  // with a flip; a step whose picture the next step draws over (a round's
  // last running frame, the closing's last frame) does not. False once the
  // match is over: decided, or ended by Escape.
  bool step();
  // Steps until the match is over or the window closes.
  void playMatch();

  // The running frame's parts, for a caller that runs them itself (online
  // play rolls them back): the state steps before the frame is drawn, then
  // the end-of-round test after it (true: the round is over), then the
  // frame's sounds.
  MatchFrameView stepFrame();
  bool settleFrame();
  void playFrameSounds(const MatchFrameView& view);
  // The last running frame decided the round: scores, then the closing
  // animation as the next steps.
  void endRound();
  // Steps through what is left of a countdown, or of a round's end (the
  // closing, the question, the next countdown).
  void runRoundStart();
  void finishRound();

  int closingFrames() const { return state_.closingFrames; }
  int countdownFrames() const { return state_.countdownFrames; }

 private:
  void loadFaces(int32_t mode);
  void startMatchMusic();
  void updateBoards();
  void countdownStep();
  void playStep();
  void closingStep();
  void questionStep();
  void startNextRound();
  void checkPause();
  bool stepWinStars();
  void startBoardRound(Board& board, int side);
  void controlBoard(Board& board, int side);

  MatchState& state_;
  KRandom::TakeOver random_;
  Board& left_;
  Board& right_;
  PieceQueue& queue_;
  MatchScreen& screen_;
  MatchInput& input_;
};
