// The 22 landing spots of a falling pair: the order its halves are dropped
// in, and the orientation and pivot column the computer steers toward.
#pragma once

#include <cstdint>

constexpr int kPlacements = 22;
// The first placement that keeps the second half in the pivot's column or
// to its left; a pair of one colour is only tried from here on.
constexpr int kFirstUprightPlacement = 11;

struct Placement {
  bool secondFirst;     // the second half is dropped before the pivot
  int32_t firstColumn;  // column of the half dropped first
  int32_t thenColumn;   // column of the half dropped second
  int16_t orientation;  // 1 second half above, 2 left, 3 below, 4 right
  int32_t pivotColumn;
};

inline Placement placement(int p) {
  if (p < 6) return {true, p, p, 3, p};
  if (p < 11) return {false, p - 6, p - 5, 4, p - 6};
  if (p < 17) return {false, p - 11, p - 11, 1, p - 11};
  return {true, p - 17, p - 16, 2, p - 16};
}
