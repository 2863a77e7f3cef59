// Where a match's decisions come from, chosen by whoever runs the match:
// each human Board's controls every frame, Escape, pause, the rematch answer
// and the seed of every Board round. The players at the keyboard answer
// through the engine's controls and the screen; a replay, the network or a
// test script answer in their stead. The computer player keeps deciding
// from its Board.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "board/BoardInput.h"
#include "match/MatchScreen.h"

class Board;

class MatchInput {
 public:
  // Each Board round's seed, from the Board and the match's round.
  using RoundSeeds = std::function<uint32_t(const Board& board, int32_t round)>;

  MatchInput() = default;
  explicit MatchInput(RoundSeeds seeds) : seeds_(std::move(seeds)) {}
  virtual ~MatchInput() = default;

  // Before every match frame; true ends the match there.
  virtual bool escape(MatchScreen& screen) { return screen.escapeHeld(); }
  // Once per match frame for each human Board, before its control step;
  // by default nothing is held.
  virtual BoardInput boardInput(const Board&) { return BoardInput(); }
  // After every match frame; true pauses the match (the screen shows it).
  virtual bool pause(MatchScreen& screen) { return screen.pauseAsked(); }
  virtual RematchAnswer rematch(MatchScreen& screen) { return screen.askRematch(); }
  // As each Board round starts; `round` counts the match's rounds from 0.
  // By default the seed function given at construction answers, and
  // without one every round is seeded with 0.
  virtual uint32_t roundSeed(const Board& board, int32_t round) { return seeds_ ? seeds_(board, round) : 0; }

 private:
  RoundSeeds seeds_;
};
