// One player's playfield: the grid of drops, the falling pair, the black
// drops waiting to drop in, strikes and fragments, scores, the water of the
// water game and the computer player that may steer it. A match has two
// Boards (left side 0, right side 1) dealt from one shared PieceQueue.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "board/BoardInput.h"
#include "board/Cell.h"
#include "board/Effects.h"
#include "board/FallingPair.h"
#include "board/MatchRules.h"
#include "board/PieceQueue.h"
#include "cpu/CpuPlayer.h"
#include "cpu/LevelTable.h"

constexpr int kSoundSlots = 9;
enum BoardSound : uint8_t {
  kSoundChain1 = 0,  // chains 1..5 use slots 0..4
  kSoundBlacks = 5,
  kSoundRotate = 6,
  kSoundScissors = 7,
  kSoundThunder = 8,
};

constexpr int kWaterColumns = 240;

// Everything a Board keeps from frame to frame but its computer player, in
// one copyable record (a rolled-back match puts it back), in the game's order.
struct BoardState {
  float markAlpha = 0.0f;
  float markAlphaStep = 0.0f;
  bool lost = false;
  int32_t roundWins = 0;
  int32_t score = 0;
  int32_t roundPoints = 0;
  uint8_t controlMode = 0;  // 0 computer, 1 human
  bool blacksSounded = false;
  bool turnHeld = false;
  int32_t pieceIndex = 0;  // 1-based PieceQueue entry dealt next
  int32_t chain = 0;
  float chainFlashAlpha = 0.0f;
  float chainFlashStep = 0.0f;
  float bigChainFlashAlpha = 0.0f;
  float bigChainFlashStep = 0.0f;
  RuleSet ruleSet = RuleSet::pairs;
  int32_t difficulty = 0;
  int32_t minGroupRuleSet1 = 2;
  int32_t minGroupRuleSet2 = 4;
  std::array<CellStrike, kCells> strikes;
  Grid grid;
  std::array<Burst, kCells> bursts;
  FallingPair pair;
  int32_t lockTimer = 0;
  float waterTarget = 0.0f;  // 10 (highest water) .. 100 (lowest)
  float wavePhaseA = 0.0f;
  float wavePhaseB = 0.0f;
  float waterLevel = 0.0f;
  std::array<float, kWaterColumns> waterSurface{};
  float baseFallSpeed = 0.0f;
  float waveAmp = 0.0f;
  float waveAmpStep = 0.0f;
  int16_t clearDownTimer = 0;
  uint8_t keyTurn = 0;
  uint8_t keyLeft = 0;
  uint8_t keyRight = 0;
  uint8_t keyDrop = 0;
  uint8_t keyTurnAlt = 0;
  BoardInput input;  // this frame's controls of a human Board
  Grid incoming;
  bool groupHasKind5 = false;
  bool groupHasKind4 = false;
};

class Board : public BoardState {
 public:
  // side: 0 for the left Board, 1 for the right one.
  Board(PieceQueue& queue, int side);
  Board(const Board&) = delete;
  Board& operator=(const Board&) = delete;
  // Takes the other Board's state, its computer player's and the frame's
  // sounds; stays bound to its own queue and side.
  void copyStateFrom(const Board& other);

  // --- Configuration, scores and rounds ---
  void reset();
  // Seeds the generator with the round's seed (the match's input gives
  // it), resets, starts the CPU.
  void startRound(const LevelTable& table, uint32_t seed);
  void setRuleSet(RuleSet r) { ruleSet = r; }
  void setRules(const MatchRules& rules);
  MatchRules rules() const { return {ruleSet, difficulty, minGroupRuleSet1, minGroupRuleSet2}; }
  void setControlMode(uint8_t mode) { controlMode = mode; }
  void setKeys(int32_t slot, int32_t players);
  void setWaterSetting(float v);
  int32_t addScore(int32_t n);
  void clearRoundPoints() { roundPoints = 0; }
  void clearScore();
  int32_t addRoundWins(int32_t n);
  void clearRoundWins() { roundWins = 0; }
  bool hasLost() const { return lost; }
  void setLost() { lost = true; }
  int side() const { return side_; }
  PieceQueue& queue() { return queue_; }

  // --- Falling pair ---
  // One frame of the pair: a human Board steers with `in`, the computer's
  // Board with its player.
  void control(BoardInput in);
  void spawn(Board& other);
  void speedUp();
  bool slide(float dx);
  bool turn();
  bool overlapsSettled(int32_t x, int32_t y) const;
  void placeSecondHalf();
  void placePivotFromSecond();
  void fall();
  void stopLandedPairAtWall();
  bool pairBlocked() const;
  bool canFall();
  void snapPair();
  void lockHalf(Cell& half, int32_t x, int32_t y);
  void nudge(int32_t column, int32_t row);

  // --- Settling, groups and chains ---
  bool update(Board& other);
  void settle(Board& other);
  void applyGravity();
  bool busy() const;
  bool canCellFall(int32_t index) const;
  void clearPairs(Board& other);
  void clearGroupsWithBothKinds(Board& other);
  void clearGroups(Board& other);
  void removeBlackAt(int32_t column, int32_t row);
  void removeBlacksAround(int32_t column, int32_t row);
  void chainSound();

  // --- Attacks, strikes, water, end of round ---
  void sendAttack(int32_t n);
  bool scissorsStrike();
  bool thunderStrike();
  void blacken(int32_t index);
  void stepStrikes();
  bool hasIncoming() const;
  bool dropIncoming();
  bool anyCellCanFall() const;
  void receiveWater(int32_t n);
  void stirWater();
  void raiseWaterTarget(int32_t n);
  void stepWater();
  bool endRoundClearDown(Board& other);
  bool boardEmptyAfterLoss(const Board& other) const;

  // --- Animation ---
  void animateCells();
  void startBurst(int32_t column, int32_t row, int32_t frame);
  void stepBursts();

  // --- State changes the drawing makes, once per drawn frame, in this
  // order: previewNextPair, repairCellFrames, checkWaterLoss, stepMarkAlpha
  // (all from the grid drawing), later stepChainFlash and stepBigChainFlash
  // (from the chain labels). A run without drawing calls them at the same
  // point of the frame. ---
  // The frames of both halves of the next pair (generating its entry).
  std::array<int32_t, 2> previewNextPair();
  // Repairs frames outside the atlas; returns how many (the screen tells
  // the player).
  int repairCellFrames();
  // Water game: a drop drawn at or above the top of the screen loses.
  void checkWaterLoss();
  void stepMarkAlpha();
  // True when the label is to be drawn this frame (at its alpha).
  bool stepChainFlash();
  bool stepBigChainFlash();

  // --- Sounds: the Board reports each sound of the frame; the screen
  // plays them (thunder and scissors only when not already playing). ---
  void playSound(int slot);
  // Slots asked for since the caller last cleared the list.
  const std::vector<uint8_t>& soundsPlayed() const { return soundsPlayed_; }
  void clearSoundsPlayed() { soundsPlayed_.clear(); }

  // --- State: BoardState, and the computer player ---
  CpuPlayer cpu;

 private:
  void humanStep();
  void cpuStep();
  bool strike(bool thunder);
  void floodBothKinds(int column, int row, int32_t colour);
  void floodColour(int column, int row, int32_t colour);
  int countVisited() const;
  void clearVisited();
  FrameRange blackFrames() const;

  PieceQueue& queue_;
  int side_;
  std::vector<uint8_t> soundsPlayed_;

};
