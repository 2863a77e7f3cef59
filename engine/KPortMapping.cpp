#include "engine/KPortMapping.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>

namespace {

// ICE's type preference of a port the router maps on request, between a
// peer-reflexive (110) and a server-reflexive (100) address: the router
// forwards it whatever the peer sends first.
constexpr uint32_t kMappedTypePreference = 105;
constexpr uint32_t kMappedPriority = (kMappedTypePreference << 24) | (65535u << 8) | 255u;

struct Ipv4Range {
  uint8_t a, b, c, d;
  int bits;
};

// IANA's special-purpose IPv4 ranges that are never a home's public side.
constexpr Ipv4Range kSpecialRanges[] = {
    {0, 0, 0, 0, 8},        // this network
    {10, 0, 0, 0, 8},       // private
    {100, 64, 0, 0, 10},    // shared (carrier NAT)
    {127, 0, 0, 0, 8},      // loopback
    {169, 254, 0, 0, 16},   // link-local
    {172, 16, 0, 0, 12},    // private
    {192, 0, 0, 0, 24},     // protocol assignments
    {192, 0, 2, 0, 24},     // documentation
    {192, 88, 99, 0, 24},   // 6to4 relay
    {192, 168, 0, 0, 16},   // private
    {198, 18, 0, 0, 15},    // benchmarking
    {198, 51, 100, 0, 24},  // documentation
    {203, 0, 113, 0, 24},   // documentation
    {224, 0, 0, 0, 4},      // multicast
    {240, 0, 0, 0, 4},      // reserved, broadcast
};

uint32_t bitsOf(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
  return (uint32_t{a} << 24) | (uint32_t{b} << 16) | (uint32_t{c} << 8) | d;
}

}  // namespace

bool ParseIpv4(const std::string& text, KIpv4& address) {
  // inet_pton takes exactly four decimal parts without leading zeros.
  in_addr in{};
  if (text.size() > 15 || inet_pton(AF_INET, text.c_str(), &in) != 1) return false;
  std::memcpy(address.data(), &in, 4);
  return true;
}

std::string Ipv4Text(const KIpv4& a) {
  return std::to_string(a[0]) + "." + std::to_string(a[1]) + "." + std::to_string(a[2]) + "." + std::to_string(a[3]);
}

bool PublicIpv4(const KIpv4& a) {
  const uint32_t value = bitsOf(a[0], a[1], a[2], a[3]);
  return std::none_of(std::begin(kSpecialRanges), std::end(kSpecialRanges), [value](const Ipv4Range& r) {
    const uint32_t mask = ~uint32_t{0} << (32 - r.bits);
    return (value & mask) == bitsOf(r.a, r.b, r.c, r.d);
  });
}

KPeerDescription WithMappedCandidate(const KPeerDescription& local, const KPortMapping& mapping) {
  if (mapping.publicPort == 0) return local;
  KCandidate mapped;
  mapped.kind = KCandidateKind::mapped;
  std::copy(mapping.publicAddress.begin(), mapping.publicAddress.end(), mapped.address.begin());
  mapped.port = mapping.publicPort;
  mapped.priority = kMappedPriority;
  mapped.foundation = "mapped";
  KPeerDescription d = local;
  auto same = std::find_if(d.candidates.begin(), d.candidates.end(), [&](const KCandidate& c) {
    return !c.ipv6 && c.address == mapped.address && c.port == mapped.port;
  });
  if (same == d.candidates.end())
    d.candidates.push_back(mapped);
  else if (same->kind == KCandidateKind::reflexive)
    *same = mapped;
  return d;
}
