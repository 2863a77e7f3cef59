// The one random generator of the whole game. Its sequence is part of the
// rules: a seed and the same inputs must replay a match draw for draw, so
// nothing in the game may use std::rand or another generator.
//
// A generator is a plain value. The game draws through the static calls,
// which use the active generator: the program's own, or while a match runs,
// the one inside the match's state, which takes over the program's
// sequence and hands it back at the end. A copy of the match state thus
// holds the generator too, and putting the copy back puts the draws back.
#pragma once

#include <cstdint>

class KRandom {
 public:
  static constexpr int kMax = 32767;

  // state = state * 1103515245 + 12345 (mod 2^32); returns bits 16..30.
  int Draw() {
    state_ = state_ * 1103515245u + 12345u;
    ++draws_;
    return static_cast<int>((state_ >> 16) & 0x7fff);
  }
  uint32_t GetState() const { return state_; }
  uint64_t GetDraws() const { return draws_; }

  // The active generator, and the calls that use it.
  static KRandom& Active() { return *active_; }
  // Sets the state; the next draw continues from it.
  static void Seed(uint32_t seed) { active_->state_ = seed; }
  static int Next() { return active_->Draw(); }
  // Draws made since the program started (for traces of headless runs).
  static uint64_t DrawCount() { return active_->draws_; }
  static uint32_t State() { return active_->state_; }

  // Makes `generator` the active one for the guard's life.
  class Use {
   public:
    explicit Use(KRandom& generator) : previous_(active_) { active_ = &generator; }
    ~Use() { active_ = previous_; }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

   private:
    KRandom* previous_;
  };

  // The same, and `generator` continues the sequence of the generator
  // active before, which continues from it after.
  class TakeOver {
   public:
    explicit TakeOver(KRandom& generator);
    ~TakeOver();
    TakeOver(const TakeOver&) = delete;
    TakeOver& operator=(const TakeOver&) = delete;

   private:
    KRandom& generator_;
    KRandom* previous_;
  };

 private:
  uint32_t state_ = 1;
  uint64_t draws_ = 0;

  static KRandom* active_;
};

// A draw modulo n, as the game rules use it.
inline int randomMod(int n) { return KRandom::Next() % n; }
