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
  // Set-up stops before the first countdown; the caller runs it
  // (runRoundStart) when it is time, as an online match does once both
  // players have loaded theirs.
  bool countdownByCaller = false;
};

class MatchFlow {
 public:
  // Frames of the round-start countdown and of the closing animation.
  static constexpr int kCountdownFrames = 210;

  // `input` answers for the human Boards. The flow runs `state`, whose
  // generator is the game's while the flow lives.
  MatchFlow(MatchState& state, MatchScreen& screen, MatchInput& input);

  MatchState& state() { return state_; }
  const MatchState& state() const { return state_; }

  // Set-up up to and including the first round's countdown (unless the
  // config leaves it to the caller).
  void setUpMatch(const MatchConfig& config);
  // Frames until the match is decided, Escape is held or the window closes.
  void playMatch();

  // The pieces, as the game's own steps.
  void loadFaces(int32_t mode);
  void startMatchMusic();
  void runRoundStart();
  // One frame of the running match (Escape is tested by the caller).
  void matchFrame();
  // matchFrame's state steps: those before the frame is drawn, then the
  // end-of-round test after it (true: the round is over).
  MatchFrameView stepFrame();
  bool settleFrame();
  void updateBoards();
  void finishRound();
  bool decideMatch();

  // Frames the last closing animation ran (drawn ones, the last included).
  int closingFrames() const { return state_.closingFrames; }
  int countdownFrames() const { return state_.countdownFrames; }

 private:
  void stepWinStars();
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
