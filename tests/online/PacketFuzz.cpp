// libFuzzer entry over the packet decoder: any bytes are either refused or
// decode to a packet that encodes back to exactly the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "online/Packet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Packet packet;
  if (!decodePacket(data, size, packet)) return 0;
  std::vector<uint8_t> again;
  encodePacket(packet, again);
  if (again.size() != size || std::memcmp(again.data(), data, size) != 0) std::abort();
  return 0;
}
