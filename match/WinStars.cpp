#include "match/WinStars.h"

WinStars winStars;

void resetWinStars() {
  for (auto& player : winStars.fade)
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

bool stepWinStars(int32_t leftWins, int32_t rightWins) {
  winStars.spin += 1.0f;
  if (winStars.spin > 360.0f) winStars.spin = 0.0f;
  const int slot[2] = {starSlot(leftWins), starSlot(rightWins)};
  for (int p = 0; p < 2; ++p) winStars.fade[p][slot[p]] += 0.025f;
  bool newStar = false;
  if (leftWins > 0 || rightWins > 0)
    newStar = winStars.fade[0][slot[0]] == 0.025f || winStars.fade[1][slot[1]] == 0.025f;
  for (int p = 0; p < 2; ++p)
    if (winStars.fade[p][slot[p]] > 1.0f) winStars.fade[p][slot[p]] = 1.0f;
  return newStar;
}
