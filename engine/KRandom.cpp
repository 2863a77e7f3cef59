#include "engine/KRandom.h"

uint32_t KRandom::state_ = 1;
uint64_t KRandom::draws_ = 0;

void KRandom::Seed(uint32_t seed) { state_ = seed; }

int KRandom::Next() {
  state_ = state_ * 1103515245u + 12345u;
  ++draws_;
  return static_cast<int>((state_ >> 16) & 0x7fff);
}

uint64_t KRandom::DrawCount() { return draws_; }
uint32_t KRandom::State() { return state_; }

void KRandom::Restore(uint32_t state, uint64_t draws) {
  state_ = state;
  draws_ = draws;
}
