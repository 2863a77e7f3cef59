#include "online/OnlinePlayer.h"

BoardInput SeededHand::read() {
  if (hold_-- <= 0) {
    state_ = state_ * 1103515245u + 12345u;
    const uint32_t r = state_ >> 8;
    using B = BoardInput;
    static const uint16_t kReadings[] = {0, 0, B::kLeft, B::kRight, B::kDrop, B::kTurn, B::kTurn | B::kLeft,
                                         B::kTurn | B::kRight, B::kDrop | B::kTurn, B::kLeft, B::kRight, 0};
    current_.bits = kReadings[r % 12];
    hold_ = static_cast<int>((r >> 4) % 12);
  }
  return current_;
}
