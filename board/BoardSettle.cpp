// The Board's frame: gravity, the clearing rule of each game, chains,
// scores, the top-row loss and dealing the next pair.
#include "board/Board.h"

namespace {

// Loose drops sink 8 pixels per frame and move down a row once the offset passes 38, which happens
// on the fifth frame, at 40.
constexpr int32_t kGravityStep = 8;

}  // namespace

// Runs one frame. Effects and settling come first. Then, only when no pair is active, come the
// black drops, the top-row check and a new pair. It returns true only on a frame that deals a
// pair; while the grid is still settling it returns false, and this part repeats next frame.
bool Board::update(Board& other) {
  cpu.rival = &other;
  stepWater();
  animateCells();
  stepStrikes();
  stepBursts();
  endRoundClearDown(other);
  settle(other);
  if (pair.active()) return false;

  bool blackPlaced = false;
  if (hasIncoming()) {
    // blacksSounded limits the black-drop sound to once per wave; it is reset only once the grid
    // is quiet.
    if (!blacksSounded) {
      blacksSounded = true;
      playSound(kSoundBlacks);
    }
    blackPlaced = dropIncoming();
  }
  if (busy()) return false;

  // A settled drop in row 0 loses the game, except on a frame that placed black drops.
  if (!blackPlaced) {
    for (int column = 0; column < kColumns; ++column)
      if (grid[column].occupied()) setLost();
  }
  blacksSounded = false;
  if (hasLost()) return false;

  // The other Board may have lost: spawn then deals nothing, but the
  // speed-up and the computer's new-pair step still happen.
  spawn(other);
  speedUp();
  cpu.onNewPair();
  return true;
}

void Board::settle(Board& other) {
  // Gravity runs every frame. Each clearing step returns at once while busy(), so a chain link is
  // only judged once every drop has landed.
  applyGravity();
  switch (ruleSet) {
    case RuleSet::pairs: clearPairs(other); break;
    case RuleSet::water: clearGroupsWithBothKinds(other); break;
    case RuleSet::groups: clearGroups(other); break;
  }
}

void Board::applyGravity() {
  // Rows are walked bottom-up from the second-last, so a drop moved down a row is not visited
  // again in the same pass. The bottom row never falls.
  for (int row = kRows - 2; row >= 0; --row) {
    for (int column = 0; column < kColumns; ++column) {
      const int index = cellIndex(column, row);
      Cell& cell = grid[index];
      if (!cell.occupied() || grid[index + kColumns].occupied()) continue;
      cell.fallOffset += kGravityStep;
      if (cell.fallOffset <= kCellHeight) continue;
      cell.fallOffset = 0;
      grid[index + kColumns] = cell;
      cell.kind = 0;
      const int r = row + 1, c = column;
      // Landing on the floor row nudges nothing.
      if (r != kRows - 1 && grid[cellIndex(c, r + 1)].occupied()) {
        // The drop has landed: its neighbours react.
        nudge(c + 1, r - 1);
        nudge(c - 1, r - 1);
        nudge(c + 1, r);
        nudge(c - 1, r);
        nudge(c + 1, r - 2);
        nudge(c - 1, r - 2);
        nudge(c, r);
      }
    }
  }
}

bool Board::canCellFall(int32_t index) const {
  if (index < 0 || index >= kCells) return false;
  // False for the bottom row, whose below-index passes kCells.
  return grid[index].occupied() && index + kColumns < kCells && !grid[index + kColumns].occupied();
}

bool Board::busy() const {
  // The grid is busy while any strike plays, any drop is part-way down, or any drop has an empty
  // cell below it.
  for (int i = 0; i < kCells; ++i) {
    if (strikes[i].active) return true;
    if (grid[i].occupied() && (grid[i].fallOffset > 0 || canCellFall(i))) return true;
  }
  return false;
}

void Board::clearVisited() {
  for (Cell& c : grid) c.visited = false;
}

int Board::countVisited() const {
  int n = 0;
  for (const Cell& c : grid) n += c.visited ? 1 : 0;
  return n;
}

void Board::removeBlackAt(int32_t column, int32_t row) {
  if (!insideGrid(column, row)) return;
  Cell& cell = grid[cellIndex(column, row)];
  if (cell.kind == kBlackKind && cell.colour == kBlackColour) {
    cell.kind = 0;
    startBurst(column, row, cell.frame);
  }
}

// A clearing drop takes the black drops beside it: right, left, below, above.
void Board::removeBlacksAround(int32_t column, int32_t row) {
  removeBlackAt(column + 1, row);
  removeBlackAt(column - 1, row);
  removeBlackAt(column, row + 1);
  removeBlackAt(column, row - 1);
}

void Board::clearPairs(Board& other) {
  if (busy()) return;
  for (Cell& c : grid) c.marked = c.visited = false;
  // Looking only right and down visits each touching pair once. Every touching same-colour pair of
  // different kinds is marked, so one drop can clear with several partners.
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      Cell& x = grid[cellIndex(column, row)];
      if (!x.occupied()) continue;
      const int neighbours[2][2] = {{column + 1, row}, {column, row + 1}};
      for (const auto& n : neighbours) {
        if (!insideGrid(n[0], n[1])) continue;
        Cell& m = grid[cellIndex(n[0], n[1])];
        if (m.occupied() && m.kind != x.kind && m.colour == x.colour) {
          m.marked = true;
          startBurst(n[0], n[1], m.frame);
          x.marked = true;
          startBurst(column, row, x.frame);
        }
      }
    }
  }
  // Each cleared drop also takes the black drops beside it. Example: the second link of a chain
  // that clears 4 drops scores 8 and sends an attack of 8.
  int32_t count = 0;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      Cell& cell = grid[cellIndex(column, row)];
      if (!cell.marked) continue;
      removeBlacksAround(column, row);
      cell.kind = 0;
      ++count;
    }
  }
  if (count == 0) return;
  chain += 1;
  chainSound();
  addScore(chain * count);
  other.sendAttack(chain * count);
}

void Board::floodBothKinds(int column, int row, int32_t colour) {
  if (!insideGrid(column, row)) return;
  Cell& cell = grid[cellIndex(column, row)];
  // Only kinds 4 and 5 of the colour join the group; the flags record which of the two kinds it
  // holds.
  if (cell.visited || (cell.kind != 4 && cell.kind != 5) || cell.colour != colour) return;
  if (cell.kind == 5) groupHasKind5 = true;
  if (cell.kind == 4) groupHasKind4 = true;
  cell.visited = true;
  floodBothKinds(column - 1, row, colour);
  floodBothKinds(column + 1, row, colour);
  floodBothKinds(column, row - 1, colour);
  floodBothKinds(column, row + 1, colour);
}

void Board::clearGroupsWithBothKinds(Board& other) {
  if (busy()) return;
  clearVisited();
  bool accepted = false;
  // Groups are tried from the top-left. The first group holding both kinds with at least
  // minGroupRuleSet1 drops is cleared, so at most one group clears per call. A rejected group's
  // marks are wiped before the next start.
  for (int row = 0; row < kRows && !accepted; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const Cell& start = grid[cellIndex(column, row)];
      if (start.kind != 4 && start.kind != 5) continue;
      groupHasKind5 = groupHasKind4 = false;
      floodBothKinds(column, row, start.colour);
      if (groupHasKind5 && groupHasKind4 && countVisited() >= minGroupRuleSet1) {
        accepted = true;
        break;
      }
      clearVisited();
    }
  }
  if (!accepted) clearVisited();
  int32_t count = 0;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      Cell& cell = grid[cellIndex(column, row)];
      if (!cell.visited) continue;
      startBurst(column, row, cell.frame);
      cell.kind = 0;
      ++count;
    }
  }
  if (count == 0) return;
  chain += 1;
  chainSound();
  // Example: the first link sends 2 to the other Board's water, and the third link sends 6.
  other.receiveWater(chain * 2);
  raiseWaterTarget(chain);
  other.stirWater();
  addScore(count * chain);
}

void Board::floodColour(int column, int row, int32_t colour) {
  // The start cell is marked without being checked. Black drops form no group, so a black start
  // leaves nothing visited.
  if (!insideGrid(column, row) || colour == kBlackColour) return;
  grid[cellIndex(column, row)].visited = true;
  const int next[4][2] = {{column + 1, row}, {column, row + 1}, {column, row - 1}, {column - 1, row}};
  for (const auto& n : next) {
    if (!insideGrid(n[0], n[1])) continue;
    const Cell& cell = grid[cellIndex(n[0], n[1])];
    if (cell.occupied() && cell.colour == colour && !cell.visited) floodColour(n[0], n[1], colour);
  }
}

void Board::clearGroups(Board& other) {
  if (busy()) return;
  bool accepted = false;
  // As in the water game, only the first group from the top-left with at least minGroupRuleSet2
  // drops is cleared in this call.
  for (int row = 0; row < kRows && !accepted; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const Cell& start = grid[cellIndex(column, row)];
      if (!start.occupied()) continue;
      clearVisited();
      floodColour(column, row, start.colour);
      if (countVisited() >= minGroupRuleSet2) {
        accepted = true;
        break;
      }
    }
  }
  if (!accepted) return;
  int32_t count = 0;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      Cell& cell = grid[cellIndex(column, row)];
      if (!cell.visited) continue;
      removeBlacksAround(column, row);
      startBurst(column, row, cell.frame);
      cell.kind = 0;
      ++count;
    }
  }
  if (count == 0) return;
  chain += 1;
  chainSound();
  other.sendAttack(chain * count);
  addScore(chain * count);
}

void Board::chainSound() {
  // Only chains 1 to 5 have a sound; from 3 up, both flashes are set.
  if (chain >= 1 && chain <= 5) playSound(kSoundChain1 + chain - 1);
  if (chain == 2) {
    chainFlashStep = 0.02f;
  } else if (chain >= 3) {
    chainFlashStep = -0.05f;
    bigChainFlashStep = 0.02f;
  }
}
