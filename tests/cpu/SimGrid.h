// Small grid fixtures for the computer's simulation, in the Board's grid
// letters: '.' empty, '#' black, 'a' + (kind - 1) * 5 + colour.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cpu/SimBoard.h"

inline SimCell simCell(char c) {
  SimCell cell;
  if (c == '#') {
    cell.kind = 3;
    cell.colour = 5;
  } else if (c != '.') {
    cell.kind = static_cast<uint8_t>((c - 'a') / 5 + 1);
    cell.colour = (c - 'a') % 5;
  }
  return cell;
}

// The rows given are the bottom rows of the grid; the ones above are empty.
struct SimGrid {
  SimCell cells[kSimCells];

  explicit SimGrid(const std::vector<std::string>& bottomRows) {
    const int top = kSimRows - static_cast<int>(bottomRows.size());
    for (size_t i = 0; i < bottomRows.size(); ++i) {
      EXPECT_EQ(bottomRows[i].size(), 6u) << bottomRows[i];
      for (int c = 0; c < kSimColumns; ++c)
        cells[(top + static_cast<int>(i)) * kSimColumns + c] = simCell(bottomRows[i][c]);
    }
  }
};

inline char simChar(const SimCell& cell) {
  if (cell.kind == 0) return '.';
  if (cell.kind == 3 && cell.colour == 5) return '#';
  return static_cast<char>('a' + (cell.kind - 1) * 5 + cell.colour);
}

// The bottom `rows` rows of a SimBoard, top first.
inline std::vector<std::string> simRows(const SimBoard& sim, int rows) {
  std::vector<std::string> out;
  for (int r = kSimRows - rows; r < kSimRows; ++r) {
    std::string line;
    for (int c = 0; c < kSimColumns; ++c) line += simChar(sim.cells[r * kSimColumns + c]);
    out.push_back(line);
  }
  return out;
}
