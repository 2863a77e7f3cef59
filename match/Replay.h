// A recorded match: what it was set up with, the seed of every Board round,
// the human Boards' inputs frame by frame (as runs of equal inputs) and the
// Escape, pause and rematch events at their frames. Encoding and decoding
// only; reading and writing files is the caller's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "board/BoardInput.h"
#include "board/RuleSet.h"

enum class ReplayEventKind : uint8_t { escape = 1, pause = 2, rematch = 3 };

struct ReplayEvent {
  uint32_t frame = 0;  // from 1; a pause follows its frame, the others happen in it
  ReplayEventKind kind = ReplayEventKind::escape;
  uint8_t value = 0;  // rematch: the RematchAnswer
};

struct ReplayRun {
  uint32_t frames = 0;
  BoardInput input;
};

// A match played on from a moment of another recording: from its running
// frame `frame` (from 1) a player steers `side` and the computer the other
// side, as opponent `level` (0: the computer that played that side goes on).
struct ReplayTakeover {
  uint32_t frame = 0;
  uint8_t side = 0;
  int32_t level = 0;
};

// Version 2 adds the end time, version 3 the result, version 4 the
// takeovers; older files still read, without them.
constexpr uint16_t kReplayVersion = 4;

struct Replay {
  uint16_t version = kReplayVersion;
  // The rules version it was played under (rulesVersion()).
  std::string buildId;
  RuleSet ruleSet = RuleSet::pairs;
  uint8_t groupSize[2] = {2, 4};  // of rule sets 1 and 2
  uint8_t difficulty = 0;
  uint8_t scenery = 0;  // the panel and tile pictures the match showed, 0..5
  uint8_t mode = 1;     // MatchMode
  bool computerOnBothSides = false;
  // Opponent numbers of the computer sides; without them the opponent is
  // the one-player ladder's current level.
  bool ownOpponents = false;
  int32_t opponents[2] = {1, 1};
  float water[2] = {0.0f, 0.0f};
  uint32_t frames = 0;  // match frames played
  std::vector<uint32_t> seeds;
  std::vector<ReplayEvent> events;
  std::vector<ReplayRun> runs[2];  // each side's inputs over all frames
  // When the match ended, in seconds since 1970 (UTC); 0 when not known.
  // The player's clock may be wrong, so it orders recordings, nothing more.
  uint64_t endTime = 0;
  // How the match stood when it ended: each side's won rounds against the
  // last opponent and the ladder level reached. Known from version 3 on.
  bool resultKnown = false;
  uint8_t roundWins[2] = {0, 0};
  int32_t lastLevel = 1;
  // Where players took sides over, by frame (version 4 on); a recording
  // played on from another holds that one's answers up to its takeover.
  std::vector<ReplayTakeover> takeovers;
};

// Bounds of a result, well past the ladder's end.
constexpr uint8_t kReplayMaxWins = 9;
constexpr int32_t kReplayMaxLevel = 99;

// Far beyond any match (a day of play); a file claiming more is refused.
constexpr uint32_t kReplayMaxFrames = 24u * 3600u * 72u;

std::vector<uint8_t> encodeReplay(const Replay& replay);

enum class ReplayError { none, notReplay, version, truncated, checksum, otherBuild, badValues };
// Refuses anything but a whole, intact file of a format version up to this
// one recorded by `buildId`; never allocates more than the file's size allows.
ReplayError decodeReplay(const uint8_t* data, size_t size, const std::string& buildId, Replay& replay);
// One line for the player. `replay` carries what was read before the fault.
std::string replayErrorText(ReplayError error, const Replay& replay);

// CRC-32 (the zlib polynomial) of `size` bytes.
uint32_t crc32Of(const uint8_t* data, size_t size);
