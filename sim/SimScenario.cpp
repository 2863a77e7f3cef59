/*
 * Runs a scenario file: reads and parses it, sets up both boards of a SimTable from it, steps the
 * match's own MatchFlow for the requested frames and prints a text report of both boards.
 * ScenarioInput supplies the keys the scenario holds on each frame, while ScenarioScreen counts
 * settled frames and captures the report when the round ends, which also ends the run. Random
 * numbers are seeded from the scenario, and each board's round seed is the scenario seed plus its
 * side.
 */
#include <fstream>
#include <sstream>

#include "sim/Scenario.h"
#include "sim/SimMatch.h"
#include "sim/SimRun.h"
#include "board/Board.h"
#include "board/GridText.h"
#include "cpu/LevelTable.h"
#include "cpu/SkillProfile.h"
#include "engine/KRandom.h"
#include "match/MatchFlow.h"
#include "match/MatchValues.h"

namespace {

// Read by scenarioRoundSeed, which runScenarioMode installs as Board's round seed source; it must
// be set before any round starts.
uint32_t scenarioSeed = 0;
// The round number is ignored: seed 5 gives the left board 5 and the right 6 in every round.
uint32_t scenarioRoundSeed(const Board& board, int32_t) { return scenarioSeed + static_cast<uint32_t>(board.side()); }

std::string report(int32_t framesRun, bool roundOver, const Board& left, const Board& right) {
  std::string out = "frames " + std::to_string(framesRun) + "\n";
  if (roundOver) out += "# the round ended on this frame\n";
  for (const Board* b : {&left, &right}) {
    out += b->side() == 0 ? "left\n" : "right\n";
    out += "grid\n" + gridToText(b->grid);
    out += "incoming\n" + gridToText(b->incoming);
    out += "pair ";
    appendPair(out, *b);
    out += "\nscore " + std::to_string(b->score) + " roundPoints " + std::to_string(b->roundPoints) + " chain " +
           std::to_string(b->chain) + " lost " + (b->hasLost() ? "1" : "0") + "\nwater target ";
    appendFloat(out, b->waterTarget);
    out += " level ";
    appendFloat(out, b->waterLevel);
    out += "\n";
  }
  return out;
}

// Runs the scenario's frames through the match's own frame. When the
// end-of-round test fires, the report is taken there, before the round is
// settled and the next one starts.
class ScenarioScreen : public MatchScreen {
 public:
  // The boards are held by reference, so the report reads them as they stand when the round ends;
  // they must outlive the screen.
  ScenarioScreen(const Board& left, const Board& right) : left_(left), right_(right) {}
  void frameSettled(bool roundOver) override {
    ++frames_;
    // Only the first round end is captured; later frames still count but leave the report alone.
    if (roundOver && !roundOver_) {
      roundOver_ = true;
      report_ = report(frames_, true, left_, right_);
    }
  }
  bool roundOver() const { return roundOver_; }
  const std::string& roundEndReport() const { return report_; }

 private:
  const Board& left_;
  const Board& right_;
  int32_t frames_ = 0;
  bool roundOver_ = false;
  std::string report_;
};

void placeGrid(const std::string& text, uint8_t ruleSet, Grid& grid) {
  if (!text.empty()) gridFromText(text, ruleSet, grid);
}

// The scenario's keys held on each side in the frame being played.
class ScenarioInput : public MatchInput {
 public:
  explicit ScenarioInput(const Scenario& s) : scenario_(s) {}
  // Set by the run loop before each step, counting from 1.
  int32_t frame = 0;

  BoardInput boardInput(const Board& board) override {
    BoardInput in;
    for (const ScenarioKeys& k : scenario_.keys) {
      // A key range is inclusive at both ends and holds for one side only; overlapping ranges
      // combine their bits.
      if (frame < k.first || frame > k.last || k.side != board.side()) continue;
      for (ScenarioKey key : k.keys) in.bits = static_cast<uint16_t>(in.bits | bitOf(key));
    }
    return in;
  }

 private:
  static BoardInput::Bit bitOf(ScenarioKey key) {
    switch (key) {
      case ScenarioKey::left: return BoardInput::kLeft;
      case ScenarioKey::right: return BoardInput::kRight;
      case ScenarioKey::drop: return BoardInput::kDrop;
      // Both turn keys give the same bit.
      case ScenarioKey::turn:
      case ScenarioKey::turnAlt: break;
    }
    return BoardInput::kTurn;
  }

  const Scenario& scenario_;
};

}  // namespace

int runScenarioMode(const SimCommand& command, FILE* out, FILE* err) {
  std::ifstream file(command.inputFile, std::ios::binary);
  if (!file) {
    std::fprintf(err, "vessa-sim: %s:0: cannot read the file\n", command.inputFile.c_str());
    return kSimBadInput;
  }
  std::ostringstream text;
  text << file.rdbuf();
  Scenario s;
  std::string error;
  if (!parseScenario(text.str(), command.inputFile, s, error)) {
    std::fprintf(err, "vessa-sim: %s\n", error.c_str());
    return kSimBadInput;
  }
  // --frames overrides the file's frames line; a negative value from both means neither gave one.
  const int32_t frames = command.frames >= 0 ? command.frames : s.frames;
  if (frames < 0) {
    std::fprintf(err, "vessa-sim: %s:0: no 'frames' line and no --frames\n", command.inputFile.c_str());
    return kSimBadInput;
  }

  MatchRules rules;
  rules.ruleSet = static_cast<uint8_t>(s.ruleSet);
  rules.difficulty = s.difficulty;
  // A group size of 0 keeps the default, and it is applied only to rule sets 1 and 2.
  if (s.groupSize != 0) {
    if (s.ruleSet == 1) rules.minGroupRuleSet1 = s.groupSize;
    if (s.ruleSet == 2) rules.minGroupRuleSet2 = s.groupSize;
  }
  KRandom::Seed(s.seed);
  scenarioSeed = s.seed;
  Board::setRoundSeedSource(scenarioRoundSeed);
  SimTable table;
  ScenarioScreen screen(table.left(), table.right());
  ScenarioInput input(s);
  MatchFlow flow(table.state(), screen, input);
  LevelTable levelTable;
  buildLevelTable(levelTable);
  const uint8_t ruleSet = rules.ruleSet;
  Board* boards[2] = {&table.left(), &table.right()};
  for (int side = 0; side < 2; ++side) {
    Board& b = *boards[side];
    screen.selectSide(side);
    b.setRules(rules);
    b.cpu.skill.opponent = s.sides[side].opponent;
    // Water and grids are set after startRound, so the scenario's text replaces the grids the
    // round start leaves.
    b.startRound(levelTable);
    b.setWaterSetting(s.sides[side].water);
    b.setKeys(side == 0 ? 2 : 1, twoPlayers);
    // A computer side gets control mode 0, any other side 1.
    b.setControlMode(s.sides[side].computer ? 0 : 1);
    placeGrid(s.sides[side].grid, ruleSet, b.grid);
    placeGrid(s.sides[side].incoming, ruleSet, b.incoming);
  }

  // The phase is set straight to play, so the first step is a running frame and no countdown runs.
  table.state().phase = MatchPhase::play;
  int32_t framesRun = 0;
  while (framesRun < frames && !screen.roundOver()) {
    // Frames are numbered from 1, matching the scenario's key ranges.
    input.frame = framesRun + 1;
    flow.step();
    ++framesRun;
  }
  // A round that ended gives the report taken at that frame; otherwise the boards are reported
  // after the last frame run.
  const std::string result =
      screen.roundOver() ? screen.roundEndReport() : report(framesRun, false, table.left(), table.right());
  std::fputs(result.c_str(), out);
  return 0;
}
