#include "match/ReplayFile.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "match/RulesVersion.h"
#include "engine/AtomicFile.h"

namespace {

// Hours of two-player input take a few hundred kilobytes; anything this
// large is not a replay and is not read into memory.
constexpr long kMaxReplayBytes = 16L << 20;

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};

}  // namespace

bool loadReplay(const std::string& path, Replay& replay, std::string& error) {
  std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    error = path + ": cannot open the file";
    return false;
  }
  std::vector<uint8_t> bytes;
  uint8_t block[65536];
  size_t n = 0;
  while ((n = std::fread(block, 1, sizeof block, file.get())) > 0) {
    if (bytes.size() + n > static_cast<size_t>(kMaxReplayBytes)) {
      error = path + ": too large for a replay";
      return false;
    }
    bytes.insert(bytes.end(), block, block + n);
  }
  if (std::ferror(file.get())) {
    error = path + ": cannot read the file";
    return false;
  }
  const ReplayError result = decodeReplay(bytes.data(), bytes.size(), rulesVersion(), replay);
  if (result == ReplayError::none) return true;
  error = path + ": " + replayErrorText(result, replay);
  return false;
}

bool saveReplay(const std::string& path, const Replay& replay) {
  const std::vector<uint8_t> bytes = encodeReplay(replay);
  return WriteFileAtomically(path, bytes.data(), bytes.size());
}
