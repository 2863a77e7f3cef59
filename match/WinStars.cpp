#include "match/WinStars.h"

void WinStars::reset() {
  for (auto& player : fade)
    for (float& f : player) f = 0.0f;
}

namespace {
// Round wins never pass 2 in a match; a larger count still stays inside the
// table rather than reading past it.
int starSlot(int32_t wins) {
  if (wins < 0) return 0;
  return wins < WinStars::kSlots ? wins : WinStars::kSlots - 1;
}
}  // namespace

bool WinStars::step(int32_t leftWins, int32_t rightWins) {
  spin += 1.0f;
  if (spin > 360.0f) spin = 0.0f;
  const int slot[2] = {starSlot(leftWins), starSlot(rightWins)};
  for (int p = 0; p < 2; ++p) fade[p][slot[p]] += 0.025f;
  bool newStar = false;
  if (leftWins > 0 || rightWins > 0)
    newStar = fade[0][slot[0]] == 0.025f || fade[1][slot[1]] == 0.025f;
  for (int p = 0; p < 2; ++p)
    if (fade[p][slot[p]] > 1.0f) fade[p][slot[p]] = 1.0f;
  return newStar;
}
