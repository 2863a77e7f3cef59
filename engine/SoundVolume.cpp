#include "engine/SoundVolume.h"

#include <array>
#include <cmath>

namespace {

// Level 0 is silence and 1 a near-silent step; 2..74 fall on a smooth
// curve, the loud end is hand-tuned so the loudest level sits 2 dB down.
std::array<int32_t, 100> BuildTable() {
  std::array<int32_t, 100> table{};
  table[0] = 10000;
  table[1] = 6623;
  for (int level = 2; level <= 74; ++level) {
    table[level] = static_cast<int32_t>(std::lround(std::pow(10.0, 3.75 - 0.01 * (level - 2))));
  }
  for (int level = 75; level <= 91; ++level) table[level] = 1070 - 2 * (level - 75);
  const int32_t loudEnd[8] = {1032, 1030, 1028, 1000, 800, 600, 400, 200};
  for (int i = 0; i < 8; ++i) table[92 + i] = loudEnd[i];
  return table;
}

const std::array<int32_t, 100>& Table() {
  static const std::array<int32_t, 100> table = BuildTable();
  return table;
}

}  // namespace

int32_t AttenuationForLevel(int32_t level) {
  if (level < 0) level = 0;
  if (level > 99) level = 99;
  return Table()[level];
}

int32_t LevelFor(int32_t master, int32_t volume) {
  int64_t level = static_cast<int64_t>(master) * volume / 100;
  if (level < 0) level = 0;
  if (level >= 99) level = 99;
  return static_cast<int32_t>(level);
}

float GainForBufferVolume(int32_t bufferVolume) {
  if (bufferVolume <= kSilentBufferVolume) return 0.0f;
  if (bufferVolume >= 0) return 1.0f;
  return static_cast<float>(std::pow(10.0, bufferVolume / 2000.0));
}
