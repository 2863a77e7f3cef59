#include <cstdio>
#include <iterator>
#include <string>

#include "cpu/CpuPlayer.h"
#include "cpu/MasterEval.h"
#include "cpu/Opponents.h"
#include "cpu/PairMotion.h"
#include "sim/SimCommand.h"
#include "sim/SimMatch.h"
#include "tests/board/BoardTestSupport.h"

namespace {

Occupancy occupancyOf(const Grid& grid) {
  Occupancy occ;
  for (int i = 0; i < kCells; ++i)
    if (grid[i].occupied()) occ.set(i % kColumns, i / kColumns);
  return occ;
}

// Both Boards steered by Master, at the hardest difficulty.
class MasterTest : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    for (Board* b : {&left, &right}) {
      b->cpu.skill.opponent = kMasterOpponent;
      b->difficulty = 2;
    }
  }

  void startMatch(RuleSet ruleSet) {
    BoardTest::startMatch(ruleSet);
    left.setControlMode(0);
  }

  // The right Board holds the well and a freshly dealt pair a/g.
  void givePair(const std::string& well, float fallSpeed) {
    Board& b = right;
    ASSERT_TRUE(gridFromText(bottomRows(well), b.ruleSet, b.grid));
    ASSERT_TRUE(cellFromChar('a', b.ruleSet, b.pair.halves[0]));
    ASSERT_TRUE(cellFromChar('g', b.ruleSet, b.pair.halves[1]));
    b.pair.x0 = b.pair.slideTargetX = 120.0f;
    b.pair.y0 = 0.0f;
    b.pair.slideLeft = b.pair.slideVelocity = 0.0f;
    b.pair.orientation = 1;
    b.pair.turnStep = 0;
    b.pair.turnAngle = 471;
    b.pair.fallBoost = 1;
    b.baseFallSpeed = b.pair.fallSpeed = fallSpeed;
    b.lockTimer = 120;
    b.placeSecondHalf();
    b.cpu.onNewPair();
  }

};

struct Landing {
  int pivotColumn = -1, pivotRow = -1, secondColumn = -1, secondRow = -1;
};

// Where the two halves of the pair were written into the grid.
Landing landing(const Grid& before, const Grid& after) {
  Landing l;
  for (int i = 0; i < kCells; ++i) {
    if (before[i].occupied() || !after[i].occupied()) continue;
    const bool pivot = after[i].kind == 1;  // the pair is a (kind 1) over g (kind 2)
    (pivot ? l.pivotColumn : l.secondColumn) = i % kColumns;
    (pivot ? l.pivotRow : l.secondRow) = i / kColumns;
  }
  return l;
}

// Wells that make walks hard: walls at the sides, a column as high as the
// spawn, a narrow pit around the spawn column.
const std::string kWells[] = {
    "",
    "b.....\nc....d\nd....e\ne...ab",
    ".bc...\n..d.a.\n.ae.b.\n.bc.c.\n.ed.d.\n.ce.e.\n.de.a.\n.ec.b.\n.ab.c.",
    "....b.\n....c.\n....d.\n....e.\n....a.\n....b.\n....c.\n....d.\n....e.\n...ab.",
    "c.....\nd.....\ne....b\na....c\nb...cd\ncd..de",
};

TEST_F(MasterTest, WalksEndWhereTheyWereForeseen) {
  startMatch(RuleSet::pairs);
  int foreseen = 0, refused = 0;
  for (size_t w = 0; w < std::size(kWells); ++w) {
    for (float speed : {0.5f, 4.0f}) {
      for (int p = 0; p < kPlacements; ++p) {
        const Placement target = placement(p);
        for (uint8_t style = 0; style < kSteerStyles; ++style) {
          givePair(kWells[w], speed);
          // A column too full for the pair loses wherever the walk ends.
          MasterGrid room;
          for (int i = 0; i < kCells; ++i) room.cells[i] = MasterGrid::code(right.grid[i].kind, right.grid[i].colour);
          const uint8_t pair[2] = {MasterGrid::code(1, 0), MasterGrid::code(2, 1)};
          if (!placePair(room, pair, p)) continue;
          int frames = 0;
          const bool reachable = reaches(occupancyOf(right.grid),
                                         PairMotion::of(right.pair, right.lockTimer, right.baseFallSpeed, 0),
                                         target.pivotColumn, target.orientation, style, frames);
          (reachable ? foreseen : refused) += 1;
          MasterState& m = right.cpu.master;
          m.stage = MasterState::kMoving;
          m.column = static_cast<uint8_t>(target.pivotColumn);
          m.orientation = static_cast<uint8_t>(target.orientation);
          m.style = style;
          const Grid before = right.grid;
          for (int f = 0; f < 3000 && right.pair.active(); ++f) right.control(BoardInput());
          ASSERT_FALSE(right.pair.active());
          if (!reachable) continue;
          const Landing l = landing(before, right.grid);
          const int dx[5] = {0, 0, -1, 0, 1};
          const int dy[5] = {0, -1, 0, 1, 0};
          SCOPED_TRACE("well " + std::to_string(w) + " placement " + std::to_string(p) + " style " +
                       std::to_string(style) + " speed " + std::to_string(speed));
          EXPECT_EQ(l.pivotColumn, target.pivotColumn);
          EXPECT_EQ(l.secondColumn, target.pivotColumn + dx[target.orientation]);
          if (dy[target.orientation] != 0) {
            EXPECT_EQ(l.secondRow, l.pivotRow + dy[target.orientation]);
          }
          EXPECT_FALSE(right.hasLost());
        }
      }
    }
  }
  // Both answers occur: the wells do block some walks.
  EXPECT_GT(foreseen, 0);
  EXPECT_GT(refused, 0);
}

const std::string kFullColumn = "....a.\n....b.\n....c.\n....d.\n....e.\n....a.\n....b.\n....c.\n....d.\n....e.\n...ab.";

TEST_F(MasterTest, OverlapTestAgreesWithTheBoards) {
  for (const std::string& well : kWells) {
    givePair(well, 0.5f);
    const Occupancy occ = occupancyOf(right.grid);
    for (int32_t y = -80; y <= 420; y += 3)
      for (int32_t x = -60; x <= 260; x += 2)
        ASSERT_EQ(overlapsSettled(occ, x, y), right.overlapsSettled(x, y)) << well << " at " << x << "," << y;
  }
}

TEST_F(MasterTest, WalksThatNeedATurnBeforeTheWallOrAreBlocked) {
  const struct {
    std::string well;
    int column, orientation;
    uint8_t style;
    bool reachable;
  } cases[] = {
      // Second half to the right at the left wall: the pair must turn before it gets there.
      {"", 0, 4, kTurnFirst, true},
      {"", 0, 4, 0, false},
      // Second half to the left at the right wall: turning there is fine.
      {"", 5, 2, 0, true},
      // A full column bars the way to the right wall, not the way left.
      {kFullColumn, 5, 1, kTurnFirst, false},
      {kFullColumn, 0, 1, kTurnFirst, true},
      // Over a column one short of the top the pair passes, but cannot turn down beside it.
      {kWells[3], 5, 1, kTurnFirst, true},
      {kWells[3], 5, 3, 0, false},
  };
  startMatch(RuleSet::pairs);
  for (const auto& c : cases) {
    givePair(c.well, 0.5f);
    int frames = 0;
    EXPECT_EQ(reaches(occupancyOf(right.grid), PairMotion::of(right.pair, right.lockTimer, right.baseFallSpeed, 0),
                      c.column, c.orientation, c.style, frames),
              c.reachable)
        << "column " << c.column << " orientation " << c.orientation << " style " << int{c.style};
  }
}

TEST_F(MasterTest, CopiedStateResumesExactly) {
  for (const RuleSet ruleSet : kRuleSets) {
    startMatch(ruleSet);
    // Play until Master is halfway through a search.
    int guard = 0;
    while (!(right.cpu.master.stage == MasterState::kThinking && right.cpu.master.placementsDone > 0) &&
           guard++ < 5000) {
      left.control(BoardInput());
      right.control(BoardInput());
      left.update(right);
      right.update(left);
    }
    ASSERT_LT(guard, 5000);
    const BoardState savedBoards[2] = {left, right};
    const CpuState savedCpus[2] = {left.cpu, right.cpu};
    const uint32_t queueCount = queue.count();
    const KRandom generator = KRandom::Active();
    auto run = [&] {
      std::string out;
      for (int f = 0; f < 600; ++f) {
        left.control(BoardInput());
        right.control(BoardInput());
        out += static_cast<char>('0' + right.cpu.lastCommand);
        left.update(right);
        right.update(left);
      }
      return out + gridToText(right.grid) + gridToText(left.grid);
    };
    const std::string first = run();
    static_cast<BoardState&>(left) = savedBoards[0];
    static_cast<BoardState&>(right) = savedBoards[1];
    static_cast<CpuState&>(left.cpu) = savedCpus[0];
    static_cast<CpuState&>(right.cpu) = savedCpus[1];
    queue.truncate(queueCount);
    KRandom::Active() = generator;
    EXPECT_EQ(run(), first) << "rule set " << ruleSetNumber(ruleSet);
  }
}

TEST_F(MasterTest, NeverAsksForAPairNotYetShown) {
  startMatch(RuleSet::groups);
  for (int f = 0; f < 3000; ++f) {
    left.control(BoardInput());
    right.control(BoardInput());
    // Without the drawing nothing deals the preview: only the Boards' own
    // pairs may have been made.
    EXPECT_LE(queue.count(), static_cast<uint32_t>(std::max(left.pieceIndex, right.pieceIndex) - 1));
    left.update(right);
    right.update(left);
  }
}

std::string traceOf(RuleSet ruleSet) {
  SimCommand command;
  command.ruleSet = ruleSet;
  command.difficulty = 2;
  command.seed = 5;
  applySimSettings(command);
  SimTable table;
  FILE* trace = std::tmpfile();
  runSimMatch(table, command, 0, kMasterOpponent, 10, trace);
  std::string text;
  std::rewind(trace);
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, trace)) > 0) text.append(buffer, n);
  std::fclose(trace);
  // The second field counts the program's draws since it started.
  std::string lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    const size_t a = line.find(' '), b = a == std::string::npos ? a : line.find(' ', a + 1);
    lines += (b == std::string::npos ? line : line.substr(0, a) + line.substr(b)) + "\n";
    at = end + 1;
  }
  return lines;
}

TEST(MasterMatch, TheSameMatchTwiceGivesTheSameTrace) {
  for (const RuleSet ruleSet : kRuleSets) {
    const std::string first = traceOf(ruleSet);
    EXPECT_GT(first.size(), 1000u);
    EXPECT_EQ(traceOf(ruleSet), first) << "rule set " << ruleSetNumber(ruleSet);
  }
}

}  // namespace
