// The spinning stars that count the rounds each player has won. Their fade
// values and spin belong to the match's state: the match advances them every
// frame whether or not anything is drawn, and a star's first frame plays the
// star sound.
#pragma once

#include <cstdint>

struct WinStars {
  static constexpr int kSlots = 4;
  // [player][rounds won]: left player 0, right player 1.
  float fade[2][kSlots] = {};
  float spin = 0.0f;

  // All eight fade values back to 0; the spin keeps turning.
  void reset();
  // One frame of the stars for the players' current round wins. Returns
  // true when a newly earned star shows for the first time (the star sound
  // plays).
  bool step(int32_t leftWins, int32_t rightWins);
};
