/*
 * Reads a scenario text line by line into a Scenario, one directive per line named by its first
 * word. Grid and incoming directives also take the kRows lines after them, which are checked
 * letter by letter and kept as text. The first malformed line ends reading with one message naming
 * the file and line, and a file with no rule set is refused at the end.
 */
#include "sim/Scenario.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "board/GridText.h"

namespace {

std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

// The whole text must be one base-10 number within low..high; trailing letters, overflow or an
// empty text fail and leave value unchanged.
bool readInt(const std::string& text, int64_t low, int64_t high, int64_t& value) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || v < low || v > high) return false;
  value = v;
  return true;
}

// Accepts only values strictly between -1000 and 1000; NaN fails the negated comparison.
bool readFloat(const std::string& text, float& value) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const float v = std::strtof(text.c_str(), &end);
  if (errno != 0 || *end != '\0' || !(v > -1000.0f && v < 1000.0f)) return false;
  value = v;
  return true;
}

bool readSide(const std::string& text, int& side) {
  if (text == "left") side = 0;
  else if (text == "right") side = 1;
  else return false;
  return true;
}

bool readKey(const std::string& text, ScenarioKey& key) {
  static const struct {
    const char* name;
    ScenarioKey key;
  } kKeys[] = {{"Left", ScenarioKey::left}, {"Right", ScenarioKey::right}, {"Drop", ScenarioKey::drop},
               {"Turn", ScenarioKey::turn}, {"TurnAlt", ScenarioKey::turnAlt}};
  for (const auto& k : kKeys)
    if (text == k.name) {
      key = k.key;
      return true;
    }
  return false;
}

// Drops one trailing carriage return so files with CRLF line ends read like LF ones.
std::string withoutCarriageReturn(const std::string& line) {
  if (!line.empty() && line.back() == '\r') return line.substr(0, line.size() - 1);
  return line;
}

}  // namespace

bool parseScenario(const std::string& text, const std::string& name, Scenario& s, std::string& error) {
  // s is reset first, so on failure it holds the defaults plus whatever the lines before the bad
  // one had set.
  s = Scenario();
  std::vector<std::string> lines;
  {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(withoutCarriageReturn(line));
  }
  bool seen[2][2] = {};  // [grid, incoming][side]
  size_t i = 0;
  auto fail = [&](size_t lineIndex, const std::string& problem) {
    error = name + ":" + std::to_string(lineIndex + 1) + ": " + problem;
    return false;
  };
  while (i < lines.size()) {
    const std::vector<std::string> w = words(lines[i]);
    // Blank lines and lines whose first word begins with '#' are skipped; a '#' later on a line
    // starts no comment.
    if (w.empty() || w[0][0] == '#') {
      ++i;
      continue;
    }
    const std::string& d = w[0];
    int64_t v = 0;
    if (d == "rule-set" || d == "seed" || d == "frames" || d == "difficulty" || d == "group-size") {
      if (w.size() != 2) return fail(i, "'" + d + "' takes one number");
      // Ranges: seed 0 to 4294967295, frames 0 to 100000000, group-size 2 to 5, rule-set and
      // difficulty 0 to 2.
      const int64_t high = d == "seed" ? 4294967295LL : d == "frames" ? 100000000 : d == "group-size" ? 5 : 2;
      const int64_t low = d == "group-size" ? 2 : 0;
      if (!readInt(w[1], low, high, v))
        return fail(i, "bad value '" + w[1] + "' for " + d + " (" + std::to_string(low) + " to " +
                           std::to_string(high) + ")");
      if (d == "rule-set") s.ruleSet = static_cast<RuleSet>(v);
      else if (d == "seed") s.seed = static_cast<uint32_t>(v);
      else if (d == "frames") s.frames = static_cast<int32_t>(v);
      else if (d == "difficulty") s.difficulty = static_cast<int32_t>(v);
      else s.groupSize = static_cast<int32_t>(v);
      ++i;
    } else if (d == "left" || d == "right") {
      ScenarioSide& side = s.sides[d == "left" ? 0 : 1];
      if (w.size() == 2 && w[1] == "human") {
        side.computer = false;
      } else if (w.size() == 3 && w[1] == "cpu" && readInt(w[2], -1000000, 1000000, v)) {
        side.computer = true;
        side.opponent = static_cast<int32_t>(v);
      } else {
        return fail(i, "'" + d + "' takes 'human' or 'cpu N'");
      }
      ++i;
    } else if (d == "water") {
      // The left value is stored before the right one is read, so a bad right value still leaves
      // the left one set.
      if (w.size() != 3 || !readFloat(w[1], s.sides[0].water) || !readFloat(w[2], s.sides[1].water))
        return fail(i, "'water' takes two numbers (left and right water setting)");
      ++i;
    } else if (d == "grid" || d == "incoming") {
      int side = 0;
      if (w.size() != 2 || !readSide(w[1], side)) return fail(i, "'" + d + "' takes 'left' or 'right'");
      const int which = d == "grid" ? 0 : 1;
      if (seen[which][side]) return fail(i, "second '" + d + " " + w[1] + "'");
      seen[which][side] = true;
      std::string& grid = which == 0 ? s.sides[side].grid : s.sides[side].incoming;
      // Each of the following kRows lines is a row: trailing blanks are trimmed, it must have
      // exactly kColumns letters, and each letter is checked against the pairs rule set's letters
      // whatever rule set the file names.
      for (int row = 0; row < kRows; ++row) {
        const size_t at = i + 1 + static_cast<size_t>(row);
        // A block cut short by the end of the file is reported at the file's last line.
        if (at >= lines.size())
          return fail(lines.size() - 1, d + " " + w[1] + " has " + std::to_string(row) + " rows, expected 11");
        std::string r = lines[at];
        while (!r.empty() && (r.back() == ' ' || r.back() == '\t')) r.pop_back();
        if (r.size() != static_cast<size_t>(kColumns))
          return fail(at, "grid row has " + std::to_string(r.size()) + " cells, expected 6");
        for (char letter : r) {
          Cell cell;
          if (!cellFromChar(letter, RuleSet::pairs, cell))
            return fail(at, std::string("unknown letter '") + letter + "' in grid row");
        }
        grid += r + '\n';
      }
      // Skips the directive and its rows together, so rows are never read as directives.
      i += 1 + kRows;
    } else if (d == "keys") {
      ScenarioKeys k;
      if (w.size() < 4) return fail(i, "'keys' takes frames (N or N-M), a side and at least one key");
      // Frames are 'N' or 'N-M' from 1: '5' gives 5..5 and '3-7' gives 3..7, while '7-3' and '-5'
      // are refused.
      const size_t dash = w[1].find('-');
      int64_t first = 0;
      int64_t last = 0;
      const bool range = dash != std::string::npos;
      if (!readInt(w[1].substr(0, dash), 1, 100000000, first) ||
          (range && !readInt(w[1].substr(dash + 1), 1, 100000000, last)) || (range && last < first))
        return fail(i, "bad frames '" + w[1] + "' (N or N-M, from 1)");
      k.first = static_cast<int32_t>(first);
      k.last = static_cast<int32_t>(range ? last : first);
      if (!readSide(w[2], k.side)) return fail(i, "bad side '" + w[2] + "' (left or right)");
      for (size_t j = 3; j < w.size(); ++j) {
        ScenarioKey key;
        if (!readKey(w[j], key)) return fail(i, "unknown key '" + w[j] + "' (Left, Right, Drop, Turn, TurnAlt)");
        k.keys.push_back(key);
      }
      s.keys.push_back(k);
      ++i;
    } else {
      return fail(i, "unknown line '" + d + "'");
    }
  }
  // The rule set has no default; a file without that line is refused, reported at its last line.
  if (!s.ruleSet) {
    error = name + ":" + std::to_string(lines.size()) + ": no 'rule-set' line";
    return false;
  }
  return true;
}
