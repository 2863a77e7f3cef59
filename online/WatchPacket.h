// The packets between a match's host and a watcher, and their byte layout.
// The host sends the match's set-up, then its confirmed inputs from the
// first frame the watcher lacks, with the rematch answers and, once known,
// the match's end; the watcher acknowledges what it holds and says when it
// leaves. Every packet starts with the magic "VW", the format version, its
// kind and the sender's packet number; numbers are little-endian.
// decodeWatchPacket refuses anything that is not exactly one well-formed
// packet of this format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "online/Packet.h"

class KDatagramLink;

constexpr uint8_t kWatchFormatVersion = 1;
// Frames one feed packet carries at most.
constexpr int kMaxFeedFrames = 64;
constexpr size_t kMaxWatchPacketBytes = 32 + kMaxBuildIdBytes + 4 * kMaxFeedFrames;

enum class WatchPacketKind : uint8_t {
  start = 1,  // host -> watcher: the set-up and the host's rules version
  feed = 2,   // host -> watcher: confirmed inputs, rematch answers, the end
  ack = 3,    // watcher -> host: what it holds (also its first word)
  leave = 4,  // either way: this side stops
};

struct WatchPacket {
  WatchPacketKind kind = WatchPacketKind::feed;
  uint32_t sequence = 0;
  // start
  MatchSetUp setUp;
  std::string buildId;
  // feed: both sides' inputs of frames firstFrame.. (index 0 the left); how
  // many rematch questions were answered yes; and, once the match is over,
  // how many frames it had (-1 until then).
  int32_t firstFrame = 0;
  std::vector<uint16_t> inputs;  // two per frame
  uint16_t rematches = 0;
  int32_t endFrames = -1;
  // ack: the last frame held without a gap (-1: none), whether the set-up
  // and the end have arrived.
  int32_t held = -1;
  bool started = false;
  bool sawEnd = false;
};

void encodeWatchPacket(const WatchPacket& packet, std::vector<uint8_t>& out);
// False for any malformed packet: wrong magic or version, unknown kind, a
// size other than the kind's, inputs with bits outside kInputMask, more
// than kMaxFeedFrames frames, negative or overflowing frame numbers, flags
// other than 0 and 1, a set-up or build id out of range.
bool decodeWatchPacket(const uint8_t* data, size_t size, WatchPacket& packet);

// What a side of watching refused of its link's packets.
struct WatchDrops {
  uint64_t malformed = 0;  // refused by the decoder
  uint64_t stale = 0;      // a packet number not above the last one taken
  uint64_t refused = 0;    // well-formed but out of place
  uint64_t overRate = 0;   // beyond the packets read per call
};

// Packets read per call; the rest of a burst is dropped.
constexpr int kMaxWatchPacketsPerCall = 32;

// The link's next well-formed packet numbered above `lastSequence`, within
// the call's `read` budget; the others are counted in `drops`. False when
// none is left.
bool receiveWatchPacket(KDatagramLink& link, int& read, uint32_t lastSequence, WatchDrops& drops,
                        std::vector<uint8_t>& buffer, WatchPacket& packet);
