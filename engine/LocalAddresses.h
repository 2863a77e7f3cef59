// This machine's own addresses that another machine may reach it by: the
// host candidates of a connection. Loopback, link-local and down interfaces
// are left out.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

struct KLocalAddress {
  bool ipv6 = false;
  std::array<uint8_t, 16> bytes{};  // IPv4 in the first four
};

std::vector<KLocalAddress> LocalAddresses();
