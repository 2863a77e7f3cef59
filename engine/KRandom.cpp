/*
 * The program's generator is active from the start; TakeOver copies state into its generator, then
 * back when destroyed.
 */
#include "engine/KRandom.h"

namespace {
KRandom programGenerator;
}  // namespace

KRandom* KRandom::active_ = &programGenerator;

KRandom::TakeOver::TakeOver(KRandom& generator) : generator_(generator), previous_(active_) {
  generator_ = *previous_;
  active_ = &generator_;
}

KRandom::TakeOver::~TakeOver() {
  *previous_ = generator_;
  active_ = previous_;
}
