#include "app/RoundTripLink.h"

#include <utility>

namespace {

// "VP", 'p' (ping) or 'q' (its answer), the sender's clock (8 bytes): the
// game's packets begin "VN", so the two never mix.
constexpr size_t kPingBytes = 11;
constexpr int64_t kPingEveryMs = 500;
// An answer older than this is not ours (or too late to say anything).
constexpr int64_t kLongestRoundTripMs = 10000;

bool isPing(const std::vector<uint8_t>& p) {
  return p.size() == kPingBytes && p[0] == 'V' && p[1] == 'P' && (p[2] == 'p' || p[2] == 'q');
}

}  // namespace

RoundTripLink::RoundTripLink(std::unique_ptr<KDatagramLink> inner, int64_t (*clockMs)())
    : inner_(std::move(inner)), clockMs_(clockMs), lastPingMs_(clockMs() - kPingEveryMs) {}

bool RoundTripLink::Receive(std::vector<uint8_t>& packet) {
  while (inner_->Receive(packet)) {
    if (!isPing(packet)) return true;
    if (packet[2] == 'p') {
      packet[2] = 'q';
      inner_->Send(packet.data(), packet.size());
      continue;
    }
    uint64_t sent = 0;
    for (size_t i = 3; i < kPingBytes; ++i) sent = sent << 8 | packet[i];
    const int64_t trip = clockMs_() - static_cast<int64_t>(sent);
    if (trip >= 0 && trip <= kLongestRoundTripMs) roundTripMs_ = trip;
  }
  return false;
}

void RoundTripLink::Service(int waitMs) {
  inner_->Service(waitMs);
  const int64_t now = clockMs_();
  if (!inner_->PeerConnected() || now - lastPingMs_ < kPingEveryMs) return;
  lastPingMs_ = now;
  uint8_t ping[kPingBytes] = {'V', 'P', 'p'};
  for (size_t i = 0; i < 8; ++i) ping[3 + i] = static_cast<uint8_t>(static_cast<uint64_t>(now) >> (56 - 8 * i));
  inner_->Send(ping, sizeof ping);
}
