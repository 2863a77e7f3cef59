/*
 * Ranks one simulated placement's PlacementScore against the best so far. better puts a placement
 * that does not overflow above one that does, then passes both to the comparator for the rule set.
 * Each comparator lets chains decide when either side chained, then weighs stack height against a
 * danger row, and then the shape measures. Verdict is a three-way answer, so tests can be tried in
 * priority order; a full tie returns false and keeps the earlier best.
 */
#include "cpu/PlacementScore.h"

#include <algorithm>
#include <initializer_list>

namespace {

enum class Verdict { Yes, No, Open };

// Open marks a tie, which lets the next test decide.
Verdict higher(int32_t candidate, int32_t best) {
  return candidate > best ? Verdict::Yes : candidate < best ? Verdict::No : Verdict::Open;
}

Verdict lower(int32_t candidate, int32_t best) { return higher(best, candidate); }

// The first decisive test wins.
Verdict first(std::initializer_list<Verdict> tests) {
  for (Verdict v : tests) {
    if (v != Verdict::Open) return v;
  }
  return Verdict::Open;
}

// `otherwise` when no test is decisive.
bool firstDecisive(std::initializer_list<Verdict> tests, bool otherwise) {
  const Verdict v = first(tests);
  return v == Verdict::Open ? otherwise : v == Verdict::Yes;
}

int32_t closedSum(const PlacementScore& s) { return s.closedHigh + s.closedLow; }
int32_t groupSum(const PlacementScore& s) { return s.groupHigh + s.groupLow; }

// The shape fields are measured only when no chain starts, so a chaining side is judged by chain,
// height and blacks alone.
bool eitherChains(const PlacementScore& c, const PlacementScore& b) {
  return c.chainScore > 0 || b.chainScore > 0;
}

bool betterColours(const PlacementScore& c, const PlacementScore& b) {
  if (eitherChains(c, b)) {
    // A larger topRow is a lower stack, and a larger landRow is a deeper landing.
    return firstDecisive({higher(c.chainScore, b.chainScore), higher(c.topRow, b.topRow),
                          lower(c.closedHigh, b.closedHigh), higher(c.landRow, b.landRow),
                          lower(closedSum(c), closedSum(b)), higher(c.blacksCleared, b.blacksCleared)},
                         false);
  }
  constexpr int32_t kDangerTop = 2;
  // A candidate whose top is at row 2 or above never wins here, even against a best that is just
  // as high.
  if (c.topRow > kDangerTop && b.topRow <= kDangerTop) return true;
  if (c.topRow <= kDangerTop) return false;
  // A bigger largest group wins only if it is not more closed in, and loses only if it is not less
  // closed.
  if (c.groupHigh > b.groupHigh && c.closedHigh <= b.closedHigh) return true;
  if (c.groupHigh < b.groupHigh && c.closedHigh >= b.closedHigh) return false;
  const Verdict sum = higher(groupSum(c), groupSum(b));
  if (sum != Verdict::Open) return sum == Verdict::Yes;

  // One point for the more open shape, one for the lower stack.
  int candidatePoints = 0;
  int bestPoints = 0;
  // Example: a candidate that is less closed but has the higher stack scores 1 to 1, so the deeper
  // landing decides.
  Verdict open = lower(c.closedHigh, b.closedHigh);
  if (open == Verdict::Open) open = lower(closedSum(c), closedSum(b));
  if (open == Verdict::Yes) candidatePoints += 1;
  if (open == Verdict::No) bestPoints += 1;
  const Verdict low = higher(c.topRow, b.topRow);
  if (low == Verdict::Yes) candidatePoints += 1;
  if (low == Verdict::No) bestPoints += 1;
  if (candidatePoints != bestPoints) return candidatePoints > bestPoints;
  return c.landRow > b.landRow;
}

bool betterKinds(const PlacementScore& c, const PlacementScore& b) {
  if (eitherChains(c, b)) {
    return firstDecisive({higher(c.chainScore, b.chainScore), higher(c.topRow, b.topRow),
                          higher(c.blacksCleared, b.blacksCleared)},
                         false);
  }
  constexpr int32_t kDangerTop = 3;
  if (c.topRow > kDangerTop && b.topRow <= kDangerTop) return true;
  if (c.topRow <= kDangerTop && b.topRow > kDangerTop) return false;
  // Completed Vs first, then the V score, fewer walled halves, the lower stack and the deeper
  // landing.
  return firstDecisive({higher(c.vCount, b.vCount), higher(c.vScore, b.vScore),
                        lower(c.walledCount, b.walledCount), higher(c.topRow, b.topRow),
                        higher(c.landRow, b.landRow)},
                       false);
}

bool lone(const PlacementScore& s) { return s.loneA || s.loneB; }
int32_t depth(const PlacementScore& s) { return std::min(s.depthA, s.depthB); }
int32_t depthSum(const PlacementScore& s) { return s.depthA + s.depthB; }
int32_t mixedCount(const PlacementScore& s) { return (s.mixedHigh ? 1 : 0) + (s.mixedLow ? 1 : 0); }

// A lone half is better the shallower it sits above a drop of its kind.
Verdict loneTests(const PlacementScore& c, const PlacementScore& b) {
  // When just one side has a lone half, the other side wins; when both do, the shallower lone
  // depth decides, then the smaller depth sum.
  if (!lone(c) && !lone(b)) return Verdict::Open;
  if (!lone(b)) return Verdict::Yes;
  if (!lone(c)) return Verdict::No;
  const Verdict d = lower(depth(c), depth(b));
  return d != Verdict::Open ? d : lower(depthSum(c), depthSum(b));
}

bool betterWater(const PlacementScore& c, const PlacementScore& b, int32_t dangerRow) {
  if (eitherChains(c, b)) {
    return firstDecisive({higher(c.chainScore, b.chainScore), higher(c.topRow, b.topRow)}, false);
  }
  if (c.topRow > dangerRow && b.topRow <= dangerRow) return true;
  if (c.topRow <= dangerRow && b.topRow > dangerRow) return false;

  // A zero groupLow comes from SimBoard's second flood finding its half already marked by the
  // first.
  if (c.groupLow == 0 || b.groupLow == 0) {
    // The two halves of one of them joined a single group.
    if (b.groupLow > 0) return true;
    if (c.groupLow > 0) return false;
    const Verdict joined =
        first({higher(c.groupHigh, b.groupHigh), lower(c.neighbourGroupHigh, b.neighbourGroupHigh),
               higher(c.landRow, b.landRow), lower(c.neighbourGroupLow, b.neighbourGroupLow),
               higher(mixedCount(c), mixedCount(b))});
    if (joined != Verdict::Open) return joined == Verdict::Yes;
  }

  // pair: both halves in groups of two or more; single: both alone; onePair: only one half joined
  // others.
  auto pair = [](const PlacementScore& s) { return s.groupHigh > 1 && s.groupLow > 1; };
  auto single = [](const PlacementScore& s) { return s.groupHigh == 1 && s.groupLow == 1; };
  auto onePair = [](const PlacementScore& s) { return s.groupHigh > 1 && s.groupLow == 1; };
  const bool skipToLast = single(c) && single(b);
  if (!skipToLast) {
    if (pair(c) && !pair(b)) return true;
    if (!pair(c) && pair(b)) return false;
    if (onePair(c) && single(b)) return true;
    if (single(c) && onePair(b)) return false;
    const Verdict g = higher(c.groupHigh, b.groupHigh);
    if (g != Verdict::Open) return g == Verdict::Yes;

    const Verdict l = loneTests(c, b);
    if (l != Verdict::Open) return l == Verdict::Yes;
    const Verdict shape =
        first({lower(c.neighbourGroupHigh, b.neighbourGroupHigh), higher(c.landRow, b.landRow),
               higher(mixedCount(c), mixedCount(b)), higher(c.topRow, b.topRow)});
    if (shape != Verdict::Open) return shape == Verdict::Yes;
  }

  // Reached after the block above tied, loneTests is Open again, so only the last height and
  // closed tests decide; two singles come straight here.
  const Verdict l = loneTests(c, b);
  if (l != Verdict::Open) return l == Verdict::Yes;
  return firstDecisive({higher(c.topRow, b.topRow), higher(c.landRow, b.landRow),
                        lower(closedSum(c), closedSum(b))},
                       false);
}

}  // namespace

bool better(RuleSet ruleSet, const PlacementScore& candidate, const PlacementScore& best,
            int32_t dangerRow) {
  // When both overflow, the best stays.
  if (candidate.overflow && best.overflow) return false;
  if (!candidate.overflow && best.overflow) return true;
  if (candidate.overflow && !best.overflow) return false;
  if (ruleSet == RuleSet::pairs) return betterKinds(candidate, best);
  if (ruleSet == RuleSet::water) return betterWater(candidate, best, dangerRow);
  return betterColours(candidate, best);
}
