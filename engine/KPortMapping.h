// A UDP port the home router forwards to this machine on request (UPnP IGD
// or NAT-PMP), and how it becomes one more ICE candidate of this side. Plain
// values and checks only; KPortMapper asks the router.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/KPeerDescription.h"

using KIpv4 = std::array<uint8_t, 4>;

struct KPortMapping {
  KIpv4 publicAddress{};
  uint16_t publicPort = 0;
  KIpv4 localAddress{};
  uint16_t localPort = 0;
  const char* protocol = "";  // "UPnP" or "NAT-PMP"
};

// A dotted IPv4 address and nothing else (no leading zeros, no spaces, no
// name); false otherwise.
bool ParseIpv4(const std::string& text, KIpv4& address);
std::string Ipv4Text(const KIpv4& address);
// False for every special-purpose range (private, shared, loopback,
// link-local, documentation, benchmarking, multicast, reserved): such an
// address is no public address, whatever a router says.
bool PublicIpv4(const KIpv4& address);

// The mapping's public address as a candidate of `local`, the description
// this side publishes. A reflexive candidate at the same address and port
// (a router that keeps ports) becomes the mapped one instead of a repeat;
// a host or relayed one there leaves `local` as it is, as does no mapping
// (port 0).
KPeerDescription WithMappedCandidate(const KPeerDescription& local, const KPortMapping& mapping);
