// What vessa-sim refuses, and the message it gives: one line naming the
// problem and where it is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cpu/Opponents.h"
#include "sim/Scenario.h"
#include "sim/SimCommand.h"

namespace {

// Puts the program name in front so the list looks like argv, with the mode as argument 1. Every
// "argument N" in an error counts from it: in "match --seed", --seed is argument 2. The vector is
// taken by value, so the insert never touches the caller's list.
bool parse(std::vector<const char*> args, SimCommand& command, std::string& error) {
  args.insert(args.begin(), "vessa-sim");
  return parseSimCommand(static_cast<int>(args.size()), args.data(), command, error);
}

// One SimCommand is reused for all three parses, and each check looks only at fields that its mode
// sets. A seed of 4294967295 is the largest 32-bit unsigned value, and --right kLastOpponent shows
// that the top opponent number is accepted.
TEST(SimCommandTest, ReadsEveryMatchOption) {
  SimCommand c;
  std::string error;
  ASSERT_TRUE(parse({"match", "--rule-set", "1", "--difficulty", "2", "--group-size", "3", "--left", "4", "--right",
                     std::to_string(kLastOpponent).c_str(), "--seed", "4294967295", "--matches", "7", "--trace", "t.txt"},
                    c, error))
      << error;
  EXPECT_EQ(c.mode, SimMode::match);
  // rule-set 1 reads as water here, and in ScenarioTest rule-set 2 reads as groups.
  EXPECT_EQ(c.ruleSet, RuleSet::water);
  EXPECT_EQ(c.difficulty, 2);
  EXPECT_EQ(c.groupSize, 3);
  EXPECT_EQ(c.left, 4);
  EXPECT_EQ(c.right, kLastOpponent);
  EXPECT_EQ(c.seed, 4294967295u);
  EXPECT_EQ(c.matches, 7);
  EXPECT_EQ(c.trace, "t.txt");
  ASSERT_TRUE(parse({"ladder", "--opponents", "1,4,7,10"}, c, error)) << error;
  EXPECT_EQ(c.opponents, (std::vector<int32_t>{1, 4, 7, 10}));
  ASSERT_TRUE(parse({"scenario", "pos.txt", "--frames", "30"}, c, error)) << error;
  EXPECT_EQ(c.inputFile, "pos.txt");
  EXPECT_EQ(c.frames, 30);
}

// Each message only has to appear inside the error, so a case may give just its start, as the "1x"
// case does. A bad value is reported at the value's position (3), while an unknown option or a
// missing value is reported at the option's position (2).
TEST(SimCommandTest, RefusesBadCommandLinesNamingTheArgument) {
  const std::string last = std::to_string(kLastOpponent);
  const std::string beyond = std::to_string(kLastOpponent + 1);
  // The first entry, 1, is valid, so the refusal comes from the range check on the second entry,
  // one past kLastOpponent.
  const std::string list = "1," + beyond;
  const struct {
    std::vector<const char*> args;
    std::string message;
  } cases[] = {
      {{}, "missing mode"},
      {{"play"}, "argument 1: unknown mode 'play'"},
      {{"match", "--colour", "2"}, "argument 2: unknown option '--colour'"},
      {{"match", "--rule-set", "3"}, "argument 3: bad value '3' for --rule-set"},
      {{"match", "--rule-set", "1x"}, "argument 3: bad value '1x'"},
      {{"match", "--seed", "-1"}, "argument 3: bad value '-1' for --seed"},
      {{"match", "--matches", "0"}, "argument 3: bad value '0' for --matches"},
      {{"match", "--seed"}, "argument 2: option '--seed' needs a value"},
      {{"match", "--opponents", "1,2"}, "argument 2: option '--opponents' does not apply to match"},
      {{"ladder", "--opponents", "1,,2"}, "argument 3: bad opponent list"},
      {{"ladder", "--opponents", list.c_str()}, "argument 3: bad opponent list '" + list + "' (numbers 1 to " + last},
      {{"match", "--left", "0"}, "argument 3: bad value '0' for --left (an opponent number, 1 to " + last + ")"},
      {{"match", "--right", beyond.c_str()}, "argument 3: bad value '" + beyond + "' for --right"},
      {{"ladder", "--record", "r.vsr"}, "argument 2: option '--record' does not apply to ladder"},
      {{"ladder", "--trace", "t"}, "does not apply to ladder"},
      {{"scenario"}, "argument 2: scenario needs a file name"},
      {{"scenario", "f", "--seed", "2"}, "argument 3: option '--seed' does not apply to scenario"},
  };
  for (const auto& c : cases) {
    SimCommand command;
    std::string error;
    EXPECT_FALSE(parse(c.args, command, error)) << c.message;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    // Every refusal is a single line with no newline anywhere in it.
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
}

// Eleven rows of six cells, each ending in a newline: the shape the scenario reader requires of
// every grid and incoming block.
const char* kEmpty = "......\n......\n......\n......\n......\n......\n......\n......\n......\n......\n......\n";

TEST(ScenarioTest, ReadsAPosition) {
  // A line starting with '#' is a comment, but inside a grid "#kl..m" is a row of cells. The line
  // "keys 1-5 right Left Drop" gives frames 1 to 5 for side 1 (right) with two keys.
  const std::string text = std::string("# a chain\nrule-set 2\nseed 77\nframes 40\ndifficulty 1\ngroup-size 3\n") +
                           "left cpu 7\nright human\nwater 10 20.5\ngrid left\n" +
                           "......\n......\n......\n......\n......\n......\n......\n......\n......\nk.....\n#kl..m\n" +
                           "incoming right\n" + kEmpty + "keys 1-5 right Left Drop\nkeys 9 left TurnAlt\n";
  Scenario s;
  std::string error;
  ASSERT_TRUE(parseScenario(text, "pos", s, error)) << error;
  EXPECT_EQ(s.ruleSet, RuleSet::groups);
  EXPECT_EQ(s.seed, 77u);
  EXPECT_EQ(s.frames, 40);
  EXPECT_EQ(s.difficulty, 1);
  EXPECT_EQ(s.groupSize, 3);
  EXPECT_TRUE(s.sides[0].computer);
  EXPECT_EQ(s.sides[0].opponent, 7);
  EXPECT_FALSE(s.sides[1].computer);
  EXPECT_EQ(s.sides[1].water, 20.5f);
  // Rows are stored with their newlines: nine rows of 7 characters make 63, so what is left is the
  // last two rows.
  EXPECT_EQ(s.sides[0].grid.substr(63), "k.....\n#kl..m\n");
  EXPECT_EQ(s.sides[1].incoming, kEmpty);
  ASSERT_EQ(s.keys.size(), 2u);
  EXPECT_EQ(s.keys[0].first, 1);
  EXPECT_EQ(s.keys[0].last, 5);
  EXPECT_EQ(s.keys[0].side, 1);
  EXPECT_EQ(s.keys[0].keys, (std::vector<ScenarioKey>{ScenarioKey::left, ScenarioKey::drop}));
  EXPECT_EQ(s.keys[1].keys, (std::vector<ScenarioKey>{ScenarioKey::turnAlt}));
}

TEST(ScenarioTest, RefusesMalformedFilesNamingTheLine) {
  const std::string grid = std::string("grid left\n") + kEmpty;
  const struct {
    std::string text;
    const char* message;
  } cases[] = {
      {"rule-set 1\ngrid left\n......\n.......\n", "f:4: grid row has 7 cells, expected 6"},
      {"rule-set 1\ngrid left\n......\n..z...\n", "f:4: unknown letter 'z' in grid row"},
      {"rule-set 1\ngrid left\n......\n..A...\n", "f:4: unknown letter 'A'"},
      {"rule-set 1\ngrid left\n......\n", "f:3: grid left has 1 rows, expected 11"},
      {"rule-set 1\n" + grid + grid, "f:14: second 'grid left'"},
      {"rule-set 4\n", "f:1: bad value '4' for rule-set"},
      {"\n\nseed x\n", "f:3: bad value 'x' for seed"},
      {"rule-set 0\nspeed 3\n", "f:2: unknown line 'speed'"},
      {"rule-set 0\nleft robot\n", "f:2: 'left' takes 'human' or 'cpu N'"},
      {"rule-set 0\nkeys 5-2 left Drop\n", "f:2: bad frames '5-2'"},
      {"rule-set 0\nkeys 0 left Drop\n", "f:2: bad frames '0'"},
      {"rule-set 0\nkeys 3 up Drop\n", "f:2: bad side 'up'"},
      {"rule-set 0\nkeys 3 left Jump\n", "f:2: unknown key 'Jump'"},
      {"rule-set 0\nwater 10\n", "f:2: 'water' takes two numbers"},
      {"frames 3\n", "f:1: no 'rule-set' line"},
  };
  for (const auto& c : cases) {
    Scenario s;
    std::string error;
    EXPECT_FALSE(parseScenario(c.text, "f", s, error)) << c.message;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    // File errors follow the same one-line rule as command-line errors.
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
}

}  // namespace
