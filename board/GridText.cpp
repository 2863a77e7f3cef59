/*
 * Converts between Cell records and the text grid format, one character per cell. Parsing fills a
 * separate Grid and copies it out only after every row has been read, so a bad line leaves the
 * caller's grid as it was.
 */
#include "board/GridText.h"

#include <cctype>
#include <sstream>

namespace {

constexpr int kKinds = 5;
constexpr int kColours = 5;

}  // namespace

char cellToChar(const Cell& cell) {
  if (cell.kind == 0) return '.';
  if (cell.black()) return '#';
  if (cell.kind > kKinds || cell.colour < 0 || cell.colour >= kColours) return '?';
  // Example: kind 2, colour 3 gives 'a' + 5 + 3 = 'i'.
  return static_cast<char>('a' + (cell.kind - 1) * kColours + cell.colour);
}

bool cellFromChar(char c, RuleSet ruleSet, Cell& cell) {
  Cell fresh;
  fresh.frameTicks = 8;
  if (c == '#') {
    fresh.kind = kBlackKind;
    fresh.colour = kBlackColour;
  } else if (c >= 'a' && c < 'a' + kKinds * kColours) {
    // The inverse: 'i' is 8 past 'a', so the kind is 8 / 5 + 1 = 2 and the colour is 8 % 5 = 3.
    fresh.kind = static_cast<uint8_t>((c - 'a') / kColours + 1);
    fresh.colour = (c - 'a') % kColours;
  } else if (c != '.') {
    return false;
  }
  // '.' keeps kind 0 and gets the empty frame range.
  const FrameRange frames = dropFrames(ruleSet, fresh.kind, fresh.colour);
  fresh.frame = fresh.firstFrame = frames.first;
  fresh.lastFrame = frames.last;
  cell = fresh;
  return true;
}

std::string gridToText(const Grid& grid) {
  std::string text;
  text.reserve(kCells + kRows);
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) text += cellToChar(grid[cellIndex(column, row)]);
    text += '\n';
  }
  return text;
}

bool gridFromText(const std::string& text, RuleSet ruleSet, Grid& grid) {
  Grid parsed;
  std::istringstream lines(text);
  std::string line;
  int row = 0;
  while (std::getline(lines, line)) {
    size_t begin = 0, end = line.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(line[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(line[end - 1]))) --end;
    if (begin == end) continue;
    // A twelfth non-blank row, or a row that is not six characters long, fails.
    if (row == kRows || end - begin != static_cast<size_t>(kColumns)) return false;
    for (int column = 0; column < kColumns; ++column)
      if (!cellFromChar(line[begin + column], ruleSet, parsed[cellIndex(column, row)])) return false;
    ++row;
  }
  if (row != kRows) return false;
  grid = parsed;
  return true;
}
