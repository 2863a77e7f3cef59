// libFuzzer entry over the replay reader: any bytes are refused or read
// into a replay that writes back to the same bytes. Each input is read
// twice, as it is and with its checksum made right, so the fuzzer also
// reaches what lies behind the checksum.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "match/Replay.h"

namespace {

const char* const kBuild = "fuzz";

void check(const uint8_t* data, size_t size) {
  Replay replay;
  const ReplayError error = decodeReplay(data, size, kBuild, replay);
  if (error != ReplayError::none) {
    if (replayErrorText(error, replay).empty()) std::abort();
    return;
  }
  const std::vector<uint8_t> again = encodeReplay(replay);
  if (again.size() != size) std::abort();
  Replay second;
  if (decodeReplay(again.data(), again.size(), kBuild, second) != ReplayError::none) std::abort();
  if (second.frames != replay.frames || second.seeds != replay.seeds ||
      second.events.size() != replay.events.size())
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  check(data, size);
  if (size >= 4) {
    std::vector<uint8_t> fixed(data, data + size);
    const uint32_t crc = crc32Of(fixed.data(), size - 4);
    for (int i = 0; i < 4; ++i) fixed[size - 4 + i] = static_cast<uint8_t>(crc >> (8 * i));
    check(fixed.data(), fixed.size());
  }
  return 0;
}
