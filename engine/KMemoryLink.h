// Two ends of an in-memory packet link for tests of the online match. Time
// passes in frames (Tick); each direction delays, jitters (and so reorders),
// duplicates and drops packets by its rules. The decisions come from a hash
// of the rule seed and the packet's number, not from KRandom, so the link
// never moves the match's own random sequence.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/KDatagramLink.h"

struct KLinkRules {
  int delayFrames = 0;
  int jitterFrames = 0;   // extra delay 0..jitterFrames, per packet
  int dropPercent = 0;
  int duplicatePercent = 0;
  uint32_t seed = 1;
};

class KMemoryNet {
 public:
  // aToB: packets sent by end 0, bToA: by end 1.
  KMemoryNet(const KLinkRules& aToB, const KLinkRules& bToA);

  KDatagramLink& End(int side) { return ends_[side]; }
  void SetRules(int fromSide, const KLinkRules& rules) { dir_[fromSide].rules = rules; }
  // One frame passes.
  void Tick() { ++now_; }
  int64_t Now() const { return now_; }
  uint64_t Sent(int fromSide) const { return dir_[fromSide].sent; }
  uint64_t BytesSent(int fromSide) const { return dir_[fromSide].bytes; }
  // The hash behind every decision: a well-mixed value of a seed, a packet
  // number and a salt (tests' own links use it too).
  static uint32_t Mix(uint32_t seed, uint64_t n, uint32_t salt);

 private:
  struct InFlight {
    int64_t due;
    uint64_t order;
    std::vector<uint8_t> bytes;
  };
  struct Direction {
    KLinkRules rules;
    std::vector<InFlight> queue;
    uint64_t sent = 0;
    uint64_t bytes = 0;
    uint64_t order = 0;
  };
  class Port : public KDatagramLink {
   public:
    void Send(const uint8_t* data, size_t size) override;
    bool Receive(std::vector<uint8_t>& packet) override;
    void Service(int) override {}
    bool PeerConnected() const override { return true; }
    KMemoryNet* net = nullptr;
    int side = 0;
  };

  void post(int fromSide, const uint8_t* data, size_t size);
  bool take(int toSide, std::vector<uint8_t>& packet);

  Direction dir_[2];
  Port ends_[2];
  int64_t now_ = 0;
};
