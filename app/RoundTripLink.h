// A packet link that also measures the round trip to the peer: twice a
// second it sends a small ping of its own beside the game's packets, which
// the other side's RoundTripLink answers. Pings never reach the reader;
// a peer without one counts them as packets it refuses.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/KDatagramLink.h"

class RoundTripLink : public KDatagramLink {
 public:
  RoundTripLink(std::unique_ptr<KDatagramLink> inner, int64_t (*clockMs)());

  void Send(const uint8_t* data, size_t size) override { inner_->Send(data, size); }
  bool Receive(std::vector<uint8_t>& packet) override;
  void Service(int waitMs) override;
  void Flush() override { inner_->Flush(); }
  bool PeerConnected() const override { return inner_->PeerConnected(); }
  void DropPeer() override { inner_->DropPeer(); }

  // The last round trip measured, in milliseconds; -1 before the first.
  int64_t RoundTripMs() const { return roundTripMs_; }

 private:
  std::unique_ptr<KDatagramLink> inner_;
  int64_t (*clockMs_)();
  int64_t lastPingMs_;
  int64_t roundTripMs_ = -1;
};
