// One side of a peer-to-peer connection as ICE describes it: credentials
// and the candidate addresses it may be reached at. The rendezvous carries
// it between the two sides; the ICE link gathers and uses it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// How a candidate reaches its agent, in ICE's order of preference.
enum class KCandidateKind : uint8_t {
  host = 1,       // an address of the machine itself
  mapped = 2,     // a port the home router mapped on request
  reflexive = 3,  // the public address a STUN server saw
  relayed = 4,    // an address on the TURN relay
};

struct KCandidate {
  KCandidateKind kind = KCandidateKind::host;
  bool ipv6 = false;
  std::array<uint8_t, 16> address{};  // IPv4 in the first four bytes
  uint16_t port = 0;
  uint32_t priority = 0;
  std::string foundation;  // 1..32 ICE characters
  bool operator==(const KCandidate& o) const {
    return kind == o.kind && ipv6 == o.ipv6 && address == o.address && port == o.port &&
           priority == o.priority && foundation == o.foundation;
  }
};

// The ICE credentials and candidates of one side of one connection.
struct KPeerDescription {
  std::string user;      // ICE user fragment, 4..32 ICE characters
  std::string password;  // ICE password, 22..64 ICE characters
  std::vector<KCandidate> candidates;
  bool operator==(const KPeerDescription& o) const {
    return user == o.user && password == o.password && candidates == o.candidates;
  }
};
