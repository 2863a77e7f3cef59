// A position for `vessa-sim scenario`: both grids in the Board's letters,
// the rule set and settings, the seed, who steers each Board and the keys
// held on each frame. Reading refuses a malformed file with one message that
// names the line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "board/RuleSet.h"

enum class ScenarioKey : uint8_t { left, right, drop, turn, turnAlt };

struct ScenarioKeys {
  int32_t first = 0;  // frames first..last, from 1
  int32_t last = 0;
  int side = 0;
  std::vector<ScenarioKey> keys;
};

struct ScenarioSide {
  bool computer = false;
  int32_t opponent = 1;
  float water = 0.0f;  // the match's water setting
  // Eleven rows in the Board's grid letters; empty when not given.
  std::string grid;
  std::string incoming;
};

struct Scenario {
  std::optional<RuleSet> ruleSet;
  uint32_t seed = 1;
  int32_t frames = -1;
  int32_t difficulty = 0;
  int32_t groupSize = 0;  // 0: the default of the rule set
  ScenarioSide sides[2];
  std::vector<ScenarioKeys> keys;
};

// `name` only labels the messages ("name:line: problem").
bool parseScenario(const std::string& text, const std::string& name, Scenario& scenario, std::string& error);
