// The short-lived effects over a Board's grid: strikes on a drop and the
// fragments of cleared drops.
#pragma once

#include <array>
#include <cstdint>

// A scissors or thunder strike playing over one grid cell.
struct CellStrike {
  bool active = false;
  float x = 0.0f;
  float y = 0.0f;
  int32_t frameTick = 0;
  int32_t frame = 0;
  int32_t lastFrame = 0;
  int32_t cell = 0;
  bool mirrored = false;
  int32_t frameTicks = 0;
};

// The six flying fragments of one cleared drop.
struct Burst {
  static constexpr int kFragments = 6;
  bool active = false;
  std::array<float, kFragments> x{};
  std::array<float, kFragments> y{};
  std::array<float, kFragments> vx{};
  std::array<float, kFragments> vy{};
  float alpha = 0.0f;
  int32_t frame = 0;
};
