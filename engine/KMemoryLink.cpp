/*
 * Each direction numbers the packets sent into it. post decides drop, duplication and jitter by
 * hashing the rule seed with that number and a salt per decision, then queues each copy with the
 * frame it falls due. take gives the receiving end the earliest due packet from the other side's
 * queue. The same rules and the same sends therefore give the same traffic on every run.
 */
#include "engine/KMemoryLink.h"

uint32_t KMemoryNet::Mix(uint32_t seed, uint64_t n, uint32_t salt) {
  uint64_t z = (static_cast<uint64_t>(seed) << 32) ^ (n * 0x9E3779B97F4A7C15ull) ^ salt;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<uint32_t>(z ^ (z >> 31));
}

KMemoryNet::KMemoryNet(const KLinkRules& aToB, const KLinkRules& bToA) {
  dir_[0].rules = aToB;
  dir_[1].rules = bToA;
  for (int side = 0; side < 2; ++side) {
    ends_[side].net = this;
    ends_[side].side = side;
  }
}

void KMemoryNet::Port::Send(const uint8_t* data, size_t size) { net->post(side, data, size); }
bool KMemoryNet::Port::Receive(std::vector<uint8_t>& packet) { return net->take(1 - side, packet); }

void KMemoryNet::post(int fromSide, const uint8_t* data, size_t size) {
  Direction& d = dir_[fromSide];
  const uint64_t n = d.sent++;
  d.bytes += size;
  const KLinkRules& r = d.rules;
  // Dropped packets still count in Sent and BytesSent. Salt 1 drives the drop and salt 2 the
  // duplicate, so each decision hashes a different value.
  if (static_cast<int>(Mix(r.seed, n, 1) % 100) < r.dropPercent) return;
  const int copies = static_cast<int>(Mix(r.seed, n, 2) % 100) < r.duplicatePercent ? 2 : 1;
  for (int c = 0; c < copies; ++c) {
    // Each copy has its own salt, so duplicates can fall due on different frames. Example: delay 2
    // and jitter 1 at frame 5 make a copy due at frame 7 or 8. The order counter breaks ties in
    // send order.
    const int jitter = r.jitterFrames > 0 ? static_cast<int>(Mix(r.seed, n, 3 + c) % (r.jitterFrames + 1)) : 0;
    d.queue.push_back({now_ + r.delayFrames + jitter, d.order++, std::vector<uint8_t>(data, data + size)});
  }
}

bool KMemoryNet::take(int fromSide, std::vector<uint8_t>& packet) {
  std::vector<InFlight>& q = dir_[fromSide].queue;
  size_t best = q.size();
  for (size_t i = 0; i < q.size(); ++i) {
    if (q[i].due > now_) continue;
    if (best == q.size() || q[i].due < q[best].due || (q[i].due == q[best].due && q[i].order < q[best].order))
      best = i;
  }
  if (best == q.size()) return false;
  packet.swap(q[best].bytes);
  q.erase(q.begin() + static_cast<std::ptrdiff_t>(best));
  return true;
}
