// A match's two Boards with a fixed round seed and scripted keys.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <string>

#include "board/Board.h"
#include "board/GridText.h"
#include "engine/KControls.h"
#include "engine/KRandom.h"
#include "engine/KScriptedInput.h"
#include "settings/Prefs.h"
#include "screens/LocalPlayers.h"

// A real sound device plays in real time, so whether a sound is still
// playing would depend on the machine. The Board tests run without one: every
// play is still recorded, and nothing is ever playing.
inline const bool kNoSoundDevice = setenv("SDL_AUDIODRIVER", "vessa-test-none", 1) == 0;

inline uint32_t fixedSeed(const Board& b, int32_t) { return 1234u + static_cast<uint32_t>(b.side()); }

// Pads a picture of the lowest rows with empty rows on top.
inline std::string bottomRows(const std::string& rows) {
  std::string lines;
  int count = 0;
  size_t start = 0;
  while (start < rows.size()) {
    size_t end = rows.find('\n', start);
    if (end == std::string::npos) end = rows.size();
    std::string line = rows.substr(start, end - start);
    line.erase(0, line.find_first_not_of(" \t"));
    if (!line.empty()) {
      lines += line + "\n";
      ++count;
    }
    start = end + 1;
  }
  std::string top;
  for (int i = count; i < kRows; ++i) top += "......\n";
  return top + lines;
}

class BoardTest : public ::testing::Test {
 protected:
  PieceQueue queue;
  Board left{queue, 0};
  Board right{queue, 1};
  KScriptedInput input;
  LevelTable table;

  void SetUp() override {
    KControls::SetBackend(&input);
    prefs = Prefs{};
    gamepadEnabled = 0;
    startMatch(RuleSet::pairs);
  }
  void TearDown() override { KControls::SetBackend(nullptr); }

  // The match's set-up for a one-player game: the left Board has the arrow
  // keys and space, the right one is steered by the computer.
  void startMatch(RuleSet ruleSet) {
    queue.clear();
    for (Board* b : {&left, &right}) {
      b->setRuleSet(ruleSet);
      b->reset();
      b->startRound(table, fixedSeed(*b, 0));
      b->setWaterSetting(0.0f);
    }
    left.setKeys(2, 1);
    right.setKeys(1, 1);
    right.setControlMode(0);
  }

  void setGrid(Board& b, const std::string& rows) {
    ASSERT_TRUE(gridFromText(bottomRows(rows), b.ruleSet, b.grid)) << rows;
  }
  std::string picture(const Board& b) const { return gridToText(b.grid); }

  // One frame of the left Board only; the right one stays as it is.
  bool leftFrame() {
    left.control(readKeyboardInput(left));
    return left.update(right);
  }
  // Frames until the left Board deals its next pair (at most `limit`).
  int untilDealt(int limit = 2000) {
    for (int i = 1; i <= limit; ++i)
      if (leftFrame()) return i;
    return -1;
  }
  int soundCount(const Board& b, int slot) const {
    const auto& s = b.soundsPlayed();
    return static_cast<int>(std::count(s.begin(), s.end(), slot));
  }
};
