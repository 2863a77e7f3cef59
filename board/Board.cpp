#include "board/Board.h"

#include "engine/KControls.h"
#include "engine/KRandom.h"
#include "engine/KSample.h"
#include "engine/KSystem.h"

int32_t Board::stage_ = 0;
bool Board::soundOutput_ = true;

Board::SoundTable& Board::sounds() {
  static SoundTable table;
  return table;
}

namespace {

constexpr const char* kSoundFiles[kSoundSlots] = {
    "data\\audio\\combo0.ogg", "data\\audio\\combo1.ogg", "data\\audio\\combo2.ogg",
    "data\\audio\\combo3.ogg", "data\\audio\\combo4.ogg", "data\\audio\\blacks.ogg",
    "data\\audio\\rotate.ogg", "data\\audio\\scissors.ogg", "data\\audio\\thunder.ogg",
};
constexpr int32_t kSoundVolumes[kSoundSlots] = {60, 60, 60, 60, 60, 60, 60, 50, 50};
constexpr int32_t kLoadVolume = 200;

uint32_t clockSeed(const Board&) { return KClock::GetMilliseconds(); }
Board::RoundSeedSource roundSeedSource = clockSeed;

struct KeySet {
  uint8_t turn, left, right, drop, turnAlt;
};
constexpr KeySet kKeySetA{kKeyLeftControl, kKeyZ, kKeyC, kKeyX, kKeyLeftShift};
constexpr KeySet kKeySetB{kKeySpace, kKeyLeft, kKeyRight, kKeyDown, kKeyRightControl};

constexpr float kSpawnX = 120.0f;
constexpr float kStartFallSpeed = 0.5f;
constexpr float kStartWater = 50.0f;

}  // namespace


Board::Board(PieceQueue& queue, int side) : cpu(*this), queue_(queue), side_(side) {
  // The sound table is shared: the first Board loads it, the combo sounds
  // first, then the others in their own order with their volumes.
  SoundTable& table = sounds();
  auto load = [&table](int slot) {
    if (table[slot]) return false;
    table[slot] = std::make_unique<KSample>();
    table[slot]->LoadSample(MakeFullPath(kSoundFiles[slot]), kLoadVolume, false);
    return true;
  };
  for (int slot = 0; slot <= 4; ++slot) load(slot);
  for (int slot : {5, 6, 8, 7})
    if (load(slot)) table[slot]->SetVolume(kSoundVolumes[slot]);
  for (int slot = 0; slot <= 4; ++slot) table[slot]->SetVolume(kSoundVolumes[slot]);

  markAlpha = 0.0f;
  markAlphaStep = 0.02f;
  controlMode = 1;
  ruleSet = 0;
  blacksSounded = false;
  turnHeld = false;
  soundsPlayed_.reserve(64);
}

Board::~Board() {
  // The first Board to go releases the table; the second finds it empty.
  for (auto& sound : sounds()) sound.reset();
}

void Board::setRoundSeedSource(RoundSeedSource source) {
  roundSeedSource = source ? source : clockSeed;
}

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
  wavePhaseA = static_cast<float>(randomMod(628)) / 100.0f;
  wavePhaseB = static_cast<float>(randomMod(628)) / 100.0f;
  waterSurface.fill(0.0f);
}

uint32_t Board::nextRoundSeed(const Board& board) { return roundSeedSource(board); }

void Board::startRound(const LevelTable& table) { startRound(table, roundSeedSource(*this)); }

void Board::startRound(const LevelTable& table, uint32_t seed) {
  KRandom::Seed(seed);
  reset();
  cpu.startRound(table);
}

void Board::setKeys(int32_t slot, int32_t players) {
  const bool setA = (players == 2 && slot != 1) || (players != 2 && slot == 1);
  const KeySet& keys = setA ? kKeySetA : kKeySetB;
  keyTurn = keys.turn;
  keyLeft = keys.left;
  keyRight = keys.right;
  keyDrop = keys.drop;
  keyTurnAlt = keys.turnAlt;
}

void Board::setWaterSetting(float v) { waterTarget = waterLevel = 100.0f - v; }

int32_t Board::addScore(int32_t n) {
  roundPoints += n;
  score += n;
  if (score < 0) score = 0;
  return score;
}

void Board::clearScore() { score = roundPoints = 0; }

int32_t Board::addRoundWins(int32_t n) {
  roundWins += n;
  if (roundWins <= 0) roundWins = 0;
  return roundWins;
}

void Board::playSound(int slot) {
  if (slot < 0 || slot >= kSoundSlots) return;
  soundsPlayed_.push_back(static_cast<uint8_t>(slot));
  if (soundOutput_ && sounds()[slot]) sounds()[slot]->Play();
}

bool Board::soundIsPlaying(int slot) const {
  return slot >= 0 && slot < kSoundSlots && sounds()[slot] && sounds()[slot]->IsPlaying();
}

FrameRange Board::blackFrames() const { return dropFrames(ruleSet, kBlackKind, kBlackColour); }
