// The falling pair as Master foresees it: the Board's own slide, turn, fall
// and lock steps, played on a copy against the settled drops, so Master only
// aims where its commands can really take the pair. The same steering runs
// the live pair, one command per frame.
#pragma once

#include <cstdint>

#include "board/Cell.h"
#include "board/FallingPair.h"
#include "cpu/CpuCommand.h"

// Settled drops, one bit per row in each column.
struct Occupancy {
  uint16_t columns[kColumns] = {};

  bool occupied(int column, int row) const { return (columns[column] >> row) & 1u; }
  void set(int column, int row) { columns[column] = static_cast<uint16_t>(columns[column] | 1u << row); }
};

// How the pair is walked to its target.
enum SteerStyle : uint8_t {
  kTurnFirst = 1,  // turns as soon as possible, else slide first
  kFastMoves = 2,  // the drop is held while the pair still moves
};
constexpr int kSteerStyles = 4;

struct PairMotion {
  float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
  float slideVelocity = 0.0f;
  float slideLeft = 0.0f;
  float slideTargetX = 0.0f;
  float fallSpeed = 0.0f;
  float baseFallSpeed = 0.0f;
  int32_t fallBoost = 1;
  int32_t turnStep = 0;
  int32_t turnAngle = 0;
  int32_t lockTimer = 0;
  int16_t orientation = 1;
  uint8_t lastCommand = 0;
  bool locked = false;
  bool lost = false;  // a half locked above the well

  static PairMotion of(const FallingPair& pair, int32_t lockTimer, float baseFallSpeed, uint8_t lastCommand);

  int column() const { return static_cast<int32_t>(x0) / kCellWidth; }
  // One frame: the command, then the fall.
  void step(const Occupancy& occ, CpuCommand command);

 private:
  void placeSecondHalf();
  void placePivotFromSecond();
  bool slide(const Occupancy& occ, float dx);
  bool turn(const Occupancy& occ);
  bool blocked(const Occupancy& occ) const;
  bool canFall(const Occupancy& occ);
  void stopAtWall();
};

bool overlapsSettled(const Occupancy& occ, int32_t x, int32_t y);

// The command that walks the pair toward pivot column `column` and
// `orientation` in the given style; a held drop once it is there.
CpuCommand steer(const PairMotion& m, int column, int orientation, uint8_t style);

// Whether steering in `style` brings the pair to rest at the target. The
// last steps are a straight fall, so the walk stops as soon as the pair is
// in place; `frames` is how long the walk took.
bool reaches(const Occupancy& occ, PairMotion m, int column, int orientation, uint8_t style, int& frames);
