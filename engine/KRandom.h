// The one random generator of the whole game. Its sequence is part of the
// rules: a seed and the same inputs must replay a match draw for draw, so
// nothing in the game may use std::rand or another generator.
#pragma once

#include <cstdint>

class KRandom {
 public:
  static constexpr int kMax = 32767;

  // Sets the state; the next draw continues from it.
  static void Seed(uint32_t seed);
  // state = state * 1103515245 + 12345 (mod 2^32); returns bits 16..30.
  static int Next();
  // Draws made since the program started (for traces of headless runs).
  static uint64_t DrawCount();
  static uint32_t State();
  // Puts back a state and draw count read earlier (a rolled-back match).
  static void Restore(uint32_t state, uint64_t draws);

 private:
  static uint32_t state_;
  static uint64_t draws_;
};

// A draw modulo n, as the game rules use it.
inline int randomMod(int n) { return KRandom::Next() % n; }
