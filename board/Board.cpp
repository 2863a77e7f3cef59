/*
 * Sets up a Board and keeps its bookkeeping: constructor defaults, copying state for a rolled-back
 * match, resetting the grid, pair and water for a round, picking a key set, and clamping score and
 * round-win counters. startRound seeds KRandom before calling reset, so every randomMod draw in
 * reset (frame ticks, colours, wave phases) comes after the round's seed is set. Sounds are never
 * played here: playSound only queues a slot in soundsPlayed_, which the screen reads and clears.
 */
#include "board/Board.h"

#include "engine/KeyIds.h"
#include "engine/KRandom.h"

namespace {

// The five keys a human Board reads; setKeys copies one of the two sets below into BoardState.
struct KeySet {
  uint8_t turn, left, right, drop, turnAlt;
};
constexpr KeySet kKeySetA{kKeyLeftControl, kKeyZ, kKeyC, kKeyX, kKeyLeftShift};
constexpr KeySet kKeySetB{kKeySpace, kKeyLeft, kKeyRight, kKeyDown, kKeyRightControl};

// Pair spawn x in pixels, and the starting water target, midway in the 10..100 water range.
constexpr float kSpawnX = 120.0f;
constexpr float kStartFallSpeed = 0.5f;
constexpr float kStartWater = 50.0f;

}  // namespace


// controlMode 1 makes a new Board human. Room for 64 sound slots is reserved up front for the
// frame's queue.
Board::Board(PieceQueue& queue, int side) : cpu(*this), queue_(queue), side_(side) {
  markAlpha = 0.0f;
  markAlphaStep = 0.02f;
  controlMode = 1;
  ruleSet = RuleSet::pairs;
  blacksSounded = false;
  turnHeld = false;
  soundsPlayed_.reserve(64);
}

// Assigns only the BoardState and CpuState slices, so queue_ and side_ keep this Board's own
// binding; the sound queue is copied as well.
void Board::copyStateFrom(const Board& other) {
  static_cast<BoardState&>(*this) = other;
  static_cast<CpuState&>(cpu) = other.cpu;
  soundsPlayed_ = other.soundsPlayed_;
}

// Resets only round state: score, roundWins, rules, keys and control mode are left as they are.
// Empty cells also get a random colour and a frameTick of 0..4, which staggers the drops'
// animation phases.
void Board::reset() {
  roundPoints = 0;
  lost = false;
  chain = 0;
  pieceIndex = 1;
  clearDownTimer = 0;
  chainFlashAlpha = chainFlashStep = 0.0f;
  bigChainFlashAlpha = bigChainFlashStep = 0.0f;
  waveAmp = waveAmpStep = 0.0f;
  baseFallSpeed = kStartFallSpeed;
  for (Burst& b : bursts) b.active = false;
  for (CellStrike& s : strikes) s.active = false;
  for (int i = 0; i < kCells; ++i) {
    Cell& c = grid[i];
    c.kind = 0;
    incoming[i].kind = 0;
    c.frameTick = randomMod(5);
    c.frameTicks = 8;
    c.frame = 0;
    c.colour = randomMod(5);
    c.animating = false;
    c.wobbling = false;
    c.wobbleAngle = 0.0f;
    c.fallOffset = 0;
    c.marked = false;
    c.visited = false;
  }
  pair.slideVelocity = 0.0f;
  pair.fallSpeed = baseFallSpeed;
  pair.x0 = pair.slideTargetX = kSpawnX;
  pair.slideLeft = 0.0f;
  pair.y0 = 0.0f;
  pair.orientation = 1;
  pair.fallBoost = 1;
  pair.halves[0].kind = 0;
  waterTarget = waterLevel = kStartWater;
  // Two independent wave phases, each drawn in hundredths within one circle of 6.28 radians.
  wavePhaseA = static_cast<float>(randomMod(628)) / 100.0f;
  wavePhaseB = static_cast<float>(randomMod(628)) / 100.0f;
  waterSurface.fill(0.0f);
}

void Board::startRound(const LevelTable& table, uint32_t seed) {
  KRandom::Seed(seed);
  reset();
  cpu.startRound(table);
}

void Board::setKeys(int32_t slot, int32_t players) {
  // Two players: slot 1 gets set B and any other slot set A. Otherwise this flips: slot 1 gets A
  // and others B. Example: players 1, slot 1 gives A; players 2, slot 1 gives B.
  const bool setA = (players == 2 && slot != 1) || (players != 2 && slot == 1);
  const KeySet& keys = setA ? kKeySetA : kKeySetB;
  keyTurn = keys.turn;
  keyLeft = keys.left;
  keyRight = keys.right;
  keyDrop = keys.drop;
  keyTurnAlt = keys.turnAlt;
}

void Board::setRules(const MatchRules& rules) {
  ruleSet = rules.ruleSet;
  difficulty = rules.difficulty;
  minGroupRuleSet1 = rules.minGroupRuleSet1;
  minGroupRuleSet2 = rules.minGroupRuleSet2;
}

// The setting is inverted into the water target, and the level is set too, so the water starts
// there with no rise. Example: v 90 gives 10, the highest water.
void Board::setWaterSetting(float v) { waterTarget = waterLevel = 100.0f - v; }

// score is clamped at 0 but roundPoints is not. Example: score 3, n -5 leaves score 0 while
// roundPoints drops by 5.
int32_t Board::addScore(int32_t n) {
  roundPoints += n;
  score += n;
  if (score < 0) score = 0;
  return score;
}

void Board::clearScore() { score = roundPoints = 0; }

// Like score, round wins never go below 0.
int32_t Board::addRoundWins(int32_t n) {
  roundWins += n;
  if (roundWins <= 0) roundWins = 0;
  return roundWins;
}

// Slots outside 0..8 are dropped silently.
void Board::playSound(int slot) {
  if (slot < 0 || slot >= kSoundSlots) return;
  soundsPlayed_.push_back(static_cast<uint8_t>(slot));
}


// Uses the Board's own rule set; blacken, by contrast, always takes the groups frames.
FrameRange Board::blackFrames() const { return dropFrames(ruleSet, kBlackKind, kBlackColour); }
