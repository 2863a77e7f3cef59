// The sequence of pairs both Boards of a match are dealt. Entries are made
// on demand, so two Boards asking in any order see the same pairs.
#pragma once

#include <cstdint>
#include <vector>

#include "board/FallingPair.h"
#include "board/RuleSet.h"

class PieceQueue {
 public:
  // Removes all entries; the storage is kept for the next round.
  void clear();
  uint32_t count() const { return static_cast<uint32_t>(entries_.size()); }
  // Forgets the entries after the first `n`. Entries are only ever added
  // within a round, so a count taken earlier in the round puts the queue
  // back as it was then.
  void truncate(uint32_t n);

  // Fields of halves[half] of entry n (1-based). Asking past the end makes
  // the missing entry with the asking Board's rule set first.
  uint8_t kind(RuleSet ruleSet, int32_t half, uint32_t n);
  int32_t colour(RuleSet ruleSet, int32_t half, uint32_t n);
  int32_t frame(RuleSet ruleSet, int32_t half, uint32_t n);
  int32_t firstFrame(RuleSet ruleSet, int32_t half, uint32_t n);
  int32_t lastFrame(RuleSet ruleSet, int32_t half, uint32_t n);

 private:
  const Cell& half(RuleSet ruleSet, int32_t half, uint32_t n);
  void generate(RuleSet ruleSet);

  std::vector<FallingPair> entries_;
};
