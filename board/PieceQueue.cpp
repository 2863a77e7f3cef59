#include "board/PieceQueue.h"

#include <cstddef>

#include "engine/KRandom.h"

namespace {

struct KindPair {
  uint8_t first;
  uint8_t second;
};
// The two kinds a pair's halves are drawn from, by rule set.
constexpr KindPair kKindsDealt[3] = {{1, 2}, {4, 5}, {3, 3}};

}  // namespace

void PieceQueue::clear() { entries_.clear(); }

void PieceQueue::truncate(uint32_t n) {
  if (n < entries_.size()) entries_.resize(n);
}

void PieceQueue::generate(RuleSet ruleSet) {
  const KindPair kinds = kKindsDealt[ruleSetNumber(ruleSet)];
  FallingPair entry;
  for (Cell& h : entry.halves) {
    h.kind = KRandom::Next() % 2 == 0 ? kinds.first : kinds.second;
    h.colour = randomMod(5);
  }
  for (Cell& h : entry.halves) {
    const FrameRange range = dropFrames(ruleSet, h.kind, h.colour);
    h.frame = range.first;
    h.firstFrame = range.first;
    h.lastFrame = range.last;
  }
  entries_.push_back(entry);
}

const Cell& PieceQueue::half(RuleSet ruleSet, int32_t half, uint32_t n) {
  // A Board asks at most one entry past the end; the loop only guards
  // against a caller that skips ahead.
  while (n > entries_.size()) generate(ruleSet);
  static const Cell kNone;
  if (n == 0 || half < 0 || half > 1) return kNone;
  return entries_[n - 1].halves[static_cast<size_t>(half)];
}

uint8_t PieceQueue::kind(RuleSet r, int32_t h, uint32_t n) { return half(r, h, n).kind; }
int32_t PieceQueue::colour(RuleSet r, int32_t h, uint32_t n) { return half(r, h, n).colour; }
int32_t PieceQueue::frame(RuleSet r, int32_t h, uint32_t n) { return half(r, h, n).frame; }
int32_t PieceQueue::firstFrame(RuleSet r, int32_t h, uint32_t n) { return half(r, h, n).firstFrame; }
int32_t PieceQueue::lastFrame(RuleSet r, int32_t h, uint32_t n) { return half(r, h, n).lastFrame; }
