// The computer player inside every Board: it searches the placements of
// the falling pair, chooses one and walks the pair there, one command per
// frame, with the pauses and blunders of its current skill.
#pragma once

#include <cstdint>

#include "board/Cell.h"
#include "board/FallingPair.h"
#include "cpu/CpuCommand.h"
#include "cpu/CpuSkill.h"
#include "cpu/LevelTable.h"
#include "cpu/MasterState.h"
#include "cpu/MovePlan.h"
#include "cpu/Placement.h"
#include "cpu/SimBoard.h"

class Board;

constexpr uint8_t kNoPlacement = 23;

// Everything the computer player keeps from frame to frame, in one copyable
// record (a rolled-back match puts it back).
struct CpuState {
  CpuSkill skill;
  SimCell gridCopy[kSimCells];
  uint8_t searchDone = 0;  // the Board clears it when struck or flooded
  SimBoard sims[3];        // one per rule set
  PlacementScore scores[kPlacements];
  MovePlan plan;
  float waterTargetCopy = 0.0f;  // the Board keeps it current
  uint8_t choiceMade = 0;
  uint8_t planBuilt = 0;
  uint8_t lastCommand = 0;  // the Board's lock delay reads a held drop here
  uint8_t chosen = kNoPlacement;
  PlacementScore chosenScore;
  int32_t countdown = 0;  // frames until the next command goes out
  MasterState master;     // opponent 11 plays from here
};

class CpuPlayer : public CpuState {
 public:
  explicit CpuPlayer(Board& owner);

  // After the Board's round start (generator seeded, Board reset).
  void startRound(const LevelTable& table);
  // Right after the Board dealt a new pair (human Boards too).
  void onNewPair();
  // Once per frame while a pair falls on a computer Board; turnIdle is
  // accepted and not used.
  CpuCommand nextCommand(bool aligned, bool turnIdle);
  void onMoveDone();
  void onMoveBlocked();

  // The steps of nextCommand.
  void search();
  void choose();
  void issueCommand(bool aligned, CpuCommand& command);

  Board& owner;
  const RuleSet& ruleSet;
  const Grid& grid;
  const FallingPair& pair;
  // The other Board, which Master watches; set by the Board's update.
  const Board* rival = nullptr;

 private:
  SimBoard& simFor(RuleSet r) { return sims[ruleSetNumber(r)]; }
};
