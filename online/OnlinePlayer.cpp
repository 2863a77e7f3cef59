#include "online/OnlinePlayer.h"

BoardInput SeededHand::read() {
  if (hold_-- <= 0) {
    state_ = state_ * 1103515245u + 12345u;
    const uint32_t r = state_ >> 8;
    using B = BoardInput;
    // Mostly dropping and turning near the middle, seldom sliding: short
    // rounds for tests and tools.
    static const uint16_t kReadings[] = {B::kDrop, B::kDrop, B::kDrop, B::kDrop | B::kTurn, B::kDrop | B::kTurn,
                                         B::kTurn, B::kDrop, 0, B::kDrop, B::kDrop | B::kTurn, B::kLeft, B::kDrop};
    current_.bits = kReadings[r % 12];
    hold_ = static_cast<int>((r >> 4) % 12);
  }
  return current_;
}
