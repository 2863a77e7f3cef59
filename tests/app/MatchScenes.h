// Scenes of a match that the window benchmarks and the frame-cost tool draw
// in the real window: a match of the computer against itself, and the
// round-start countdown drawn over and over.
#pragma once

#include "engine/KScreen.h"
#include "match/MatchFlow.h"
#include "screens/BoardSounds.h"
#include "screens/GameMatchScreen.h"
#include "screens/LocalPlayers.h"
#include "settings/Prefs.h"

// A match of the game type with the computer on both sides, set up and, with
// `toPlay`, counted down to its first running frame.
struct ComputerMatch {
  MatchState state;
  BoardSounds sounds;
  GameMatchScreen screen{state, sounds};
  MatchFlow flow{state, screen, localPlayers()};

  explicit ComputerMatch(int gameType, bool toPlay = true) {
    MatchConfig config;
    config.mode = vsComputer;
    config.rules = matchRules(ruleSetForGameType(gameType));
    config.computerOnBothSides = true;
    flow.setUpMatch(config);
    if (toPlay) flow.runRoundStart();
  }
  ~ComputerMatch() { screen.tearDown(); }
};

// The countdown's frames in a loop: the backdrops roll down, the water
// waves, the count fades in and out.
class CountdownLoop {
 public:
  void frame(ComputerMatch& match) {
    match.state.left.stepWater();
    match.state.right.stepWater();
    match.screen.drawCountdownFrame(y_, count_, tick_);
    KScreen::Flip(true);
    y_ = y_ + 2 > 420 ? 0 : y_ + 2;
    if (++tick_ == 52) tick_ = 0, count_ = count_ == -1 ? 3 : count_ - 1;
  }

 private:
  int y_ = 0, count_ = 3, tick_ = 0;
};
