// What a clearing does to the other Board: black drops, scissors and thunder
// strikes, water; and the end-of-round clear-down of both Boards.
#include <cmath>

#include "board/Board.h"
#include "engine/KRandom.h"

namespace {

// Random picks per row, bottom row first, before sendAttack moves one row up.
constexpr int kAttemptsPerRow = 36;
constexpr int32_t kHiddenFrame = 100;  // a struck drop hides under its strike
// A scissors strike shows frames 157..161 for 20 frames each (100 frames), and thunder shows
// 136..155 for 6 each (120 frames). The scissors sound is asked for on every frame a strike shows
// 156..159, so frames 157..159 of scissors only.
constexpr int32_t kScissorsFirst = 157, kScissorsLast = 161, kScissorsTicks = 20;
constexpr int32_t kThunderFirst = 136, kThunderLast = 155, kThunderTicks = 6;
constexpr int32_t kScissorsSoundFirst = 156, kScissorsSoundLast = 159;
// A lower target means higher water.
constexpr float kHighestWater = 10.0f;
constexpr float kLowestWater = 100.0f;
constexpr float kStir = 0.05f;
constexpr float kMaxWaveAmp = 2.0f;
constexpr float kFullCircle = 6.28f;
// Frames between two bottom-row clearings at the end of a round.
constexpr int16_t kClearDownInterval = 38;
constexpr int kHardest = 2;

}  // namespace

// Places up to n black drops or strikes, working from the bottom row up. The pair game always
// makes drops; other rule sets draw a form from 0..2 for each attempt. A strike that finds no drop
// falls back to a black drop in a random column of that row of incoming. A pick of a cell already
// waiting is wasted, so when rows are full, fewer than n may land.
void Board::sendAttack(int32_t n) {
  if (n <= 0) return;
  // In the pair game only the hardest difficulty sends anything.
  if (ruleSet == RuleSet::pairs && difficulty < kHardest) return;
  const FrameRange black = blackFrames();
  int32_t placed = 0;
  for (int row = kRows - 1; row >= 0; --row) {
    for (int attempt = 0; attempt < kAttemptsPerRow; ++attempt) {
      int form = 2;  // 0 scissors, 1 thunder, 2 black drop
      if (ruleSet != RuleSet::pairs) form = randomMod(3);
      bool struck = false;
      if (form == 0) struck = scissorsStrike();
      if (form == 1) struck = thunderStrike();
      if (struck) {
        ++placed;
      } else {
        Cell& cell = incoming[cellIndex(randomMod(kColumns), row)];
        if (!cell.occupied()) {
          cell.kind = kBlackKind;
          cell.colour = kBlackColour;
          cell.frame = cell.firstFrame = black.first;
          cell.lastFrame = black.last;
          ++placed;
        }
      }
      if (placed >= n) return;
    }
  }
}

bool Board::scissorsStrike() { return strike(false); }
bool Board::thunderStrike() { return strike(true); }

// Scans the grid in index order (row by row from row 0) for the first settled, non-black occupied
// drop. It blackens that drop and then hides it under frame 100 until the strike ends. It also
// clears cpu.searchDone and updates the CPU's copy of the water target. Returns false only when no
// drop qualifies.
bool Board::strike(bool thunder) {
  int index = 0;
  while (index < kCells) {
    const Cell& c = grid[index];
    if (c.occupied() && c.colour != kBlackColour && c.fallOffset == 0) break;
    ++index;
  }
  if (index == kCells) return false;
  blacken(index);
  Cell& cell = grid[index];
  cell.frame = cell.firstFrame = cell.lastFrame = kHiddenFrame;
  cpu.searchDone = 0;
  cpu.waterTargetCopy = waterTarget;
  for (CellStrike& s : strikes) {
    if (s.active) continue;
    s.active = true;
    s.x = static_cast<float>(index % kColumns * kCellWidth);
    s.y = static_cast<float>(index / kColumns * kCellHeight);
    s.frameTick = 0;
    s.cell = index;
    s.mirrored = KRandom::Next() % 2 == 1;
    if (thunder) {
      s.frame = kThunderFirst;
      s.lastFrame = kThunderLast;
      s.frameTicks = kThunderTicks;
      playSound(kSoundThunder);
    } else {
      s.frame = kScissorsFirst;
      s.lastFrame = kScissorsLast;
      s.frameTicks = kScissorsTicks;
    }
    break;
  }
  return true;
}

// Always takes the groups rule set's black frames, whatever the Board's rule set. fallOffset is
// zeroed and an index outside the grid is ignored.
void Board::blacken(int32_t index) {
  if (index < 0 || index >= kCells) return;
  Cell& cell = grid[index];
  const FrameRange black = dropFrames(RuleSet::groups, kBlackKind, kBlackColour);
  cell.kind = kBlackKind;
  cell.colour = kBlackColour;
  cell.frame = cell.firstFrame = black.first;
  cell.lastFrame = black.last;
  cell.fallOffset = 0;
}

// When a strike runs past its last frame, blacken restores the struck drop's black frames over the
// hidden frame 100.
void Board::stepStrikes() {
  for (CellStrike& s : strikes) {
    if (!s.active) continue;
    if (s.frame >= kScissorsSoundFirst && s.frame <= kScissorsSoundLast) playSound(kSoundScissors);
    s.frameTick += 1;
    if (s.frameTick >= s.frameTicks) {
      s.frameTick = 0;
      s.frame += 1;
    }
    if (s.frame > s.lastFrame) {
      s.active = false;
      blacken(s.cell);
    }
  }
}

bool Board::hasIncoming() const {
  for (const Cell& c : incoming)
    if (c.kind == kBlackKind) return true;
  return false;
}

// Works bottom row first. A waiting black drop enters row 0 of its column when that cell is empty,
// so after one drop enters, the column's later waiting drops stay queued. If row 0 is full and no
// drop anywhere can fall, the waiting drop is discarded. Returns whether any drop entered.
bool Board::dropIncoming() {
  const FrameRange black = blackFrames();
  bool placed = false;
  for (int row = kRows - 1; row >= 0; --row) {
    for (int column = 0; column < kColumns; ++column) {
      Cell& waiting = incoming[cellIndex(column, row)];
      if (waiting.kind != kBlackKind) continue;
      Cell& top = grid[column];
      if (!top.occupied()) {
        top.kind = kBlackKind;
        top.colour = kBlackColour;
        top.frame = top.firstFrame = black.first;
        top.lastFrame = black.last;
        waiting.kind = 0;
        placed = true;
      } else if (!anyCellCanFall()) {
        waiting.kind = 0;  // the column is full for good
      }
    }
  }
  return placed;
}

bool Board::anyCellCanFall() const {
  for (int i = 0; i < kCells; ++i)
    if (canCellFall(i)) return true;
  return false;
}

// Lowers the target, so the water rises, and clamps it at 10. Example: target 50, n 45 gives 5,
// clamped to 10. The CPU's search flag and water copy are refreshed as in strike.
void Board::receiveWater(int32_t n) {
  if (n == 0) return;
  waterTarget -= static_cast<float>(n);
  if (waterTarget <= kHighestWater) waterTarget = kHighestWater;
  cpu.searchDone = 0;
  cpu.waterTargetCopy = waterTarget;
}

// Lowers the water, clamped at 100.
void Board::raiseWaterTarget(int32_t n) {
  waterTarget += static_cast<float>(n);
  if (waterTarget >= kLowestWater) waterTarget = kLowestWater;
}

void Board::stirWater() { waveAmpStep = kStir; }

// The level moves 1 per frame toward the target. Phase A advances by a random amount plus 0.01,
// phase B by 0.04. waveAmp climbs by its step to 2, then the step flips and it falls to 0, where
// both are zeroed. Each column's surface is waterLevel * 3 + 100 plus a wave of up to 16 * (cosB +
// amp * s). Example: level 50 gives a base of 250. Phase A grows 0.02 per column.
void Board::stepWater() {
  if (ruleSet != RuleSet::water) return;
  if (waterLevel > waterTarget)
    waterLevel -= 1.0f;
  else if (waterLevel < waterTarget)
    waterLevel += 1.0f;
  wavePhaseA += static_cast<float>(randomMod(100)) / 8000.0f + 0.01f;
  if (wavePhaseA >= kFullCircle) wavePhaseA = 0.0f;
  wavePhaseB += 0.04f;
  if (wavePhaseB >= kFullCircle) wavePhaseB = 0.0f;
  waveAmp += waveAmpStep;
  if (waveAmp > kMaxWaveAmp) {
    waveAmp = kMaxWaveAmp;
    waveAmpStep = -waveAmpStep;
  }
  if (waveAmp <= 0.0f) waveAmp = waveAmpStep = 0.0f;
  float a = wavePhaseA;
  const float cosB = std::cos(wavePhaseB);
  for (float& surface : waterSurface) {
    a += 0.02f;
    if (a >= kFullCircle) a = 0.0f;
    const float s = std::sin(a);
    surface = waterLevel * 300.0f / 100.0f + 100.0f + 16.0f * s * (cosB + waveAmp * s);
  }
}

// Returns false until either Board has lost. After that it returns true on every call, clearing
// this Board's bottom row (a burst and a chain-1 sound per drop) on every 38th call. It moves
// nothing down itself.
bool Board::endRoundClearDown(Board& other) {
  if (!hasLost() && !other.hasLost()) return false;
  clearDownTimer = static_cast<int16_t>(clearDownTimer + 1);
  if (clearDownTimer < kClearDownInterval) return true;
  clearDownTimer = 0;
  for (int column = 0; column < kColumns; ++column) {
    Cell& cell = grid[cellIndex(column, kRows - 1)];
    if (!cell.occupied()) continue;
    startBurst(column, kRows - 1, cell.frame);
    cell.kind = 0;
    playSound(kSoundChain1);
  }
  return true;
}

// True only after a loss on either side and when this Board's grid holds no drop.
bool Board::boardEmptyAfterLoss(const Board& other) const {
  if (!hasLost() && !other.hasLost()) return false;
  for (const Cell& c : grid)
    if (c.occupied()) return false;
  return true;
}
