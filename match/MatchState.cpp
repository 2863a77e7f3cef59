/*
 * Copying and checksumming a whole match state. A copy or assignment takes the plain MatchProgress
 * values and the pair queue as they are. It then takes the Boards through copyStateFrom, so each
 * Board stays bound to this state's own queue. matchChecksum folds both Boards, the generator's
 * state and the queue's count into one 32-bit FNV-1a hash, in a fixed order.
 */
#include "match/MatchState.h"

#include <cstring>

MatchState::MatchState(const MatchState& other) : MatchProgress(other), queue(other.queue) {
  left.copyStateFrom(other.left);
  // The queue is copied before the Boards, so anything a Board reads from its bound queue already
  // matches the source.
  right.copyStateFrom(other.right);
}

MatchState& MatchState::operator=(const MatchState& other) {
#ifdef VESSA_FORGET_STATE_FOR_TESTING
  // A test build that leaves the generator out of every copy put back: the
  // sync test must notice.
  const KRandom kept = random;
  static_cast<MatchProgress&>(*this) = other;
  random = kept;
#else
  static_cast<MatchProgress&>(*this) = other;
#endif
  // Like the copy constructor, the queue is taken before both Boards' states.
  queue = other.queue;
  left.copyStateFrom(other.left);
  right.copyStateFrom(other.right);
  return *this;
}

namespace {

// 32-bit FNV-1a: each value is fed as four bytes, lowest first, each XORed in and then multiplied
// by the FNV prime.
class Fnv {
 public:
  void add(uint32_t v) {
    for (int i = 0; i < 4; ++i) {
      hash_ ^= (v >> (8 * i)) & 0xff;
      hash_ *= 16777619u;
    }
  }
  // Floats are hashed by their bit pattern, so 0.0f and -0.0f give different hashes.
  void add(float v) {
    uint32_t bits;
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
    // Kind, colour and frame share one value at byte offsets 0, 8 and 16, so a cell costs one add
    // instead of three.
    h.add(static_cast<uint32_t>(c.kind) | static_cast<uint32_t>(c.colour) << 8 | static_cast<uint32_t>(c.frame) << 16);
    h.add(static_cast<uint32_t>(b.incoming[i].kind));
  }
  h.add(b.pair.x0);
  h.add(b.pair.y0);
  h.add(static_cast<uint32_t>(b.pair.orientation));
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

// The order is left Board, right Board, generator, queue count; reordering these adds changes
// every checksum.
uint32_t checksumOf(const BoardState& left, const BoardState& right, uint32_t randomState, uint32_t queueCount) {
  Fnv h;
  addBoard(h, left);
  addBoard(h, right);
  h.add(randomState);
  h.add(queueCount);
  return h.value();
}

}  // namespace

uint32_t matchChecksum(const MatchState& s) { return checksumOf(s.left, s.right, s.random.GetState(), s.queue.count()); }
