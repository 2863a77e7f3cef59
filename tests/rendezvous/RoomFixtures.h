// Candidates and descriptions for the room tests.
#pragma once

#include <string>

#include "rendezvous/RoomMessage.h"

// Sixteen address bytes make an IPv6 candidate; fewer fill only the front of the address. The
// priority and foundation both come from the port: port 40000 gives priority 2130666431 and
// foundation "f40000". Candidates with distinct ports therefore never share either.
inline Candidate candidateOf(CandidateKind kind, std::initializer_list<uint8_t> address, uint16_t port) {
  Candidate c;
  c.kind = kind;
  c.ipv6 = address.size() == 16;
  std::copy(address.begin(), address.end(), c.address.begin());
  c.port = port;
  c.priority = 2130706431u - port;
  c.foundation = "f" + std::to_string(port);
  return c;
}

// The message tests count byte offsets on this: a 26-character password, then first an IPv4 host
// candidate.
inline PeerDescription descriptionOf(const std::string& user) {
  PeerDescription d;
  d.user = user;
  d.password = "abcdefghijklmnopqrstuv+/09";
  d.candidates = {
      candidateOf(CandidateKind::host, {192, 168, 1, 20}, 40000),
      candidateOf(CandidateKind::reflexive, {198, 51, 100, 7}, 40001),
      candidateOf(CandidateKind::relayed, {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7}, 3478),
  };
  return d;
}
