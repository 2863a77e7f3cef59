/*
 * captureMatch copies both boards, their computer players, the queue length, the generator and the
 * program-wide match values into one MatchSnapshot, and restoreMatch writes them back in the same
 * shape. matchChecksum hashes board contents, the generator state and the queue length with 32-bit
 * FNV-1a. Because the hash works from live boards or from a snapshot, both forms give the same
 * value for the same match.
 */
#include "online/MatchSnapshot.h"

#include <cstring>

#include "board/PieceQueue.h"
#include "cpu/SkillProfile.h"
#include "engine/KRandom.h"
#include "match/MatchValues.h"

void captureMatch(const Board& left, const Board& right, const PieceQueue& queue, MatchSnapshot& out) {
  out.boards[0] = left;
  out.boards[1] = right;
  out.cpus[0] = left.cpu;
  out.cpus[1] = right.cpu;
  out.queueCount = queue.count();
  // The draw count is stored beside the generator state, and Restore receives both.
  out.randomState = KRandom::State();
  out.randomDraws = KRandom::DrawCount();
  out.stars = winStars;
  out.settings = prefs;
  out.stage = Board::stage();
  out.levelNumber = levelNumber;
  out.matchMode = matchMode;
  out.roundIndex = roundIndex;
  out.sceneIndex = sceneIndex;
  out.opponentNumber = opponentNumber;
  out.matchOver = matchOver;
}

void restoreMatch(const MatchSnapshot& in, Board& left, Board& right, PieceQueue& queue) {
  // Assigning through the base types copies only the board and computer state, and the rest of
  // each Board object stays as it is.
  static_cast<BoardState&>(left) = in.boards[0];
  static_cast<BoardState&>(right) = in.boards[1];
  static_cast<CpuState&>(left.cpu) = in.cpus[0];
  static_cast<CpuState&>(right.cpu) = in.cpus[1];
  // Only the length is put back: entries past it are cut, and those before it are taken as
  // unchanged.
  queue.truncate(in.queueCount);
  KRandom::Restore(in.randomState, in.randomDraws);
  winStars = in.stars;
  prefs = in.settings;
  Board::setStage(in.stage);
  levelNumber = in.levelNumber;
  matchMode = in.matchMode;
  roundIndex = in.roundIndex;
  sceneIndex = in.sceneIndex;
  opponentNumber = in.opponentNumber;
  matchOver = in.matchOver;
}

namespace {

class Fnv {
 public:
  // Feeds the value one byte at a time, lowest byte first, xor then multiply, so the hash does not
  // depend on the host's byte order.
  void add(uint32_t v) {
    for (int i = 0; i < 4; ++i) {
      hash_ ^= (v >> (8 * i)) & 0xff;
      hash_ *= 16777619u;
    }
  }
  void add(float v) {
    uint32_t bits;
    // Floats are hashed by their bit pattern, so 0.0 and -0.0 give different hashes.
    std::memcpy(&bits, &v, sizeof bits);
    add(bits);
  }
  uint32_t value() const { return hash_; }

 private:
  uint32_t hash_ = 2166136261u;
};

void addBoard(Fnv& h, const BoardState& b) {
  for (int i = 0; i < kCells; ++i) {
    const Cell& c = b.grid[i];
    // Kind, colour and frame are packed into one word per cell, and each cell's incoming kind is
    // hashed beside it.
    h.add(static_cast<uint32_t>(c.kind) | static_cast<uint32_t>(c.colour) << 8 | static_cast<uint32_t>(c.frame) << 16);
    h.add(static_cast<uint32_t>(b.incoming[i].kind));
  }
  h.add(b.pair.x0);
  h.add(b.pair.y0);
  h.add(static_cast<uint32_t>(b.pair.orientation));
  // The pair's halves are hashed without their frame.
  for (const Cell& half : b.pair.halves) h.add(static_cast<uint32_t>(half.kind) | static_cast<uint32_t>(half.colour) << 8);
  h.add(static_cast<uint32_t>(b.score));
  h.add(static_cast<uint32_t>(b.roundPoints));
  h.add(static_cast<uint32_t>(b.roundWins));
  h.add(static_cast<uint32_t>(b.lost));
  h.add(static_cast<uint32_t>(b.pieceIndex));
  h.add(static_cast<uint32_t>(b.chain));
  h.add(static_cast<uint32_t>(b.lockTimer));
  h.add(b.waterLevel);
  h.add(b.waterTarget);
}

uint32_t checksumOf(const BoardState& left, const BoardState& right, uint32_t randomState, uint32_t queueCount) {
  Fnv h;
  addBoard(h, left);
  addBoard(h, right);
  // The draw count and the program-wide values are left out of the hash.
  h.add(randomState);
  h.add(queueCount);
  return h.value();
}

}  // namespace

uint32_t matchChecksum(const Board& left, const Board& right, const PieceQueue& queue) {
  return checksumOf(left, right, KRandom::State(), queue.count());
}

uint32_t matchChecksum(const MatchSnapshot& s) {
  return checksumOf(s.boards[0], s.boards[1], s.randomState, s.queueCount);
}
