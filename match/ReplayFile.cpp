#include "match/ReplayFile.h"

#include "engine/AtomicFile.h"
#include "engine/RegularFile.h"
#include "match/RulesVersion.h"

namespace {

// Hours of two-player input take a few hundred kilobytes; anything this
// large is not a replay and is not read into memory.
constexpr size_t kMaxReplayBytes = size_t{16} << 20;

}  // namespace

bool readReplayBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  std::string why;
  if (!ReadRegularFile(path, kMaxReplayBytes + 1, bytes, why)) {
    error = path + ": cannot open the file (" + why + ")";
    return false;
  }
  if (bytes.size() > kMaxReplayBytes) {
    error = path + ": too large for a replay";
    return false;
  }
  return true;
}

bool loadReplay(const std::string& path, Replay& replay, std::string& error) {
  std::vector<uint8_t> bytes;
  if (!readReplayBytes(path, bytes, error)) return false;
  const ReplayError result = decodeReplay(bytes.data(), bytes.size(), rulesVersion(), replay);
  if (result == ReplayError::none) return true;
  error = path + ": " + replayErrorText(result, replay);
  return false;
}

bool saveReplay(const std::string& path, const Replay& replay) {
  const std::vector<uint8_t> bytes = encodeReplay(replay);
  return WriteFileAtomically(path, bytes.data(), bytes.size());
}
