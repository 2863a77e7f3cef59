// The packets two copies of the game exchange during an online match, and
// their byte layout. Every packet starts with the magic "VN", the protocol
// version, its kind and the sender's packet number; all numbers are
// little-endian. decodePacket refuses anything that is not exactly one
// well-formed packet of this protocol (a Hello of any version excepted, so a
// version mismatch can be told to the player).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr uint8_t kProtocolVersion = 1;
// Inputs one packet carries at most (the frames the peer has not acknowledged).
constexpr int kMaxPacketInputs = 32;
constexpr size_t kMaxBuildIdBytes = 48;
constexpr size_t kMaxPacketBytes = 64 + 2 * kMaxPacketInputs;
// One side's controls in one frame are the bits of a BoardInput.
constexpr uint16_t kInputMask = (1 << 10) - 1;

enum class PacketKind : uint8_t {
  hello = 1,  // protocol version (header) and build id
  setUp = 2,  // host -> joiner: the match's settings
  ready = 3,  // joiner -> host: set-up received
  frame = 4,  // inputs, acknowledgement, checksum, rematch answer
  quit = 5,
};

enum class QuitReason : uint8_t { left = 0, desync = 1 };

// The host's settings, shown to the joiner before the match.
struct MatchSetUp {
  uint8_t gameType = 1;   // the menu's game type 0..2
  uint8_t groupSize = 4;  // 2..5
  uint8_t difficulty = 0; // 0..2
  uint8_t scenery = 0;    // 0..6
  uint32_t seed = 1;
  bool operator==(const MatchSetUp& o) const {
    return gameType == o.gameType && groupSize == o.groupSize && difficulty == o.difficulty &&
           scenery == o.scenery && seed == o.seed;
  }
};

enum class RematchVote : uint8_t { none = 0, yes = 1, no = 2 };

struct Packet {
  uint8_t version = kProtocolVersion;
  PacketKind kind = PacketKind::frame;
  uint32_t sequence = 0;
  // hello
  std::string buildId;
  // setUp
  MatchSetUp setUp;
  // frame: the sender's inputs for frames firstFrame.., the last frame of
  // the receiver's inputs the sender holds without a gap (-1: none), the
  // checksum of a frame (checksumFrame -1: none yet) and the sender's vote
  // on rematch question `question` (0: none asked yet).
  int32_t ack = -1;
  int32_t firstFrame = 0;
  std::vector<uint16_t> inputs;
  int32_t checksumFrame = -1;
  uint32_t checksum = 0;
  uint16_t question = 0;
  RematchVote vote = RematchVote::none;
  // quit
  QuitReason reason = QuitReason::left;
};

class PacketReader;
// Fields the watchers' packets share: a build id (1..kMaxBuildIdBytes
// printable characters) and the host's set-up (every setting in range).
void putBuildId(std::vector<uint8_t>& out, const std::string& buildId);
bool readBuildId(PacketReader& in, std::string& buildId);
void putSetUp(std::vector<uint8_t>& out, const MatchSetUp& setUp);
bool readSetUp(PacketReader& in, MatchSetUp& setUp);

// Appends the encoding of `packet` to `out` (cleared first).
void encodePacket(const Packet& packet, std::vector<uint8_t>& out);
// False for any malformed packet: wrong magic, unknown kind, a version other
// than ours outside a Hello, a size other than the kind's, inputs with bits
// outside kInputMask, negative or overflowing frame numbers, out-of-range
// settings.
bool decodePacket(const uint8_t* data, size_t size, Packet& packet);
