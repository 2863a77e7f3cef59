// One grid position of a Board; the same record serves as a half of the
// falling pair and as a black drop waiting to drop in.
#pragma once

#include <array>
#include <cstdint>

#include "board/RuleSet.h"

constexpr int kColumns = 6;
constexpr int kRows = 11;
constexpr int kCells = kColumns * kRows;
constexpr int kCellWidth = 40;
constexpr int kCellHeight = 38;

constexpr uint8_t kBlackKind = 3;
constexpr int32_t kBlackColour = 5;

struct Cell {
  uint8_t kind = 0;  // 0 empty, 1..5
  int32_t colour = 0;  // 0..4, 5 = black
  bool animating = false;
  int32_t frameTick = 0;
  int32_t frameTicks = 0;
  int32_t frame = 0;
  int32_t firstFrame = 0;
  int32_t lastFrame = 0;
  int32_t linkFrame = 0;
  bool wobbling = false;
  float wobbleAngle = 0.0f;
  int32_t fallOffset = 0;  // pixels sunk below its row while falling
  bool marked = false;
  bool visited = false;

  bool occupied() const { return kind != 0; }
  bool black() const { return kind == kBlackKind && colour == kBlackColour; }
};

using Grid = std::array<Cell, kCells>;

inline bool insideGrid(int column, int row) {
  return column >= 0 && column < kColumns && row >= 0 && row < kRows;
}
inline int cellIndex(int column, int row) { return row * kColumns + column; }

// The atlas frames a drop of this kind and colour cycles through.
struct FrameRange {
  int32_t first;
  int32_t last;
};
FrameRange dropFrames(RuleSet ruleSet, uint8_t kind, int32_t colour);
