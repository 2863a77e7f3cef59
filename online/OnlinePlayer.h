// The player at this machine in an online match: their controls for their
// own well each real frame, whether they leave, and their own answer to the
// rematch question.
#pragma once

#include <cstdint>

#include "board/BoardInput.h"
#include "match/MatchScreen.h"

// Why a rematch this player asked for does not come.
enum class RematchRefusal { declined, left };

class OnlinePlayer {
 public:
  virtual ~OnlinePlayer() = default;
  virtual BoardInput read() = 0;
  // Escape or the window closing.
  virtual bool leaving() { return false; }
  virtual RematchAnswer answer(MatchScreen& screen) { return screen.askRematch(); }
  // This player said yes, and the other said no or left.
  virtual void rematchRefused(RematchRefusal /*why*/) {}
};

// Held controls drawn from a seed, as a hand on the keys holds them: a new
// reading every few frames, mostly one key. Its own small generator, so
// the match's draws stay untouched.
class SeededHand : public OnlinePlayer {
 public:
  explicit SeededHand(uint32_t seed) : state_(seed * 2654435761u + 1) {}
  BoardInput read() override;
  // Whole matches only: no rematch.
  RematchAnswer answer(MatchScreen&) override { return RematchAnswer::end; }

 private:
  uint32_t state_;
  BoardInput current_;
  int hold_ = 0;
};
