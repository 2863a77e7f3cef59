/*
 * Turns Packet values into bytes and back, with one helper pair each for the build id and the
 * host's set-up, which watchers' packets share. encodePacket writes the eight-byte header and then
 * the kind's fields; decodeBody reads them back in the same order, so changing a field on one side
 * means changing it on the other. decodePacket checks the header, decodes the body and refuses any
 * bytes left over.
 */
#include "online/Packet.h"

#include "online/PacketBytes.h"

namespace {

constexpr uint8_t kMagic0 = 'V';
constexpr uint8_t kMagic1 = 'N';
// Two magic bytes, version, kind and a four-byte packet number.
constexpr size_t kHeaderBytes = 8;
// Frame numbers above this are refused, which keeps firstFrame + count within int32.
constexpr int32_t kMaxFrame = 0x3fffffff;

bool inRange(uint8_t v, uint8_t low, uint8_t high) { return v >= low && v <= high; }

bool decodeBody(PacketReader& in, Packet& p) {
  switch (p.kind) {
    case PacketKind::hello:
      return readBuildId(in, p.buildId);
    case PacketKind::setUp:
      return readSetUp(in, p.setUp);
    case PacketKind::ready:
      return true;
    case PacketKind::frame: {
      uint8_t count, vote;
      if (!in.i32(p.ack) || !in.i32(p.firstFrame) || !in.u8(count) || !in.i32(p.checksumFrame) ||
          !in.u32(p.checksum) || !in.u16(p.question) || !in.u8(vote))
        return false;
      // ack and checksumFrame may be -1 for none; vote 0..2 maps to none, yes, no.
      if (p.ack < -1 || p.ack > kMaxFrame || p.firstFrame < 0 || p.checksumFrame < -1 ||
          p.checksumFrame > kMaxFrame || count > kMaxPacketInputs || vote > 2)
        return false;
      // Written as a subtraction so the check cannot overflow itself: firstFrame = kMaxFrame - 1
      // with count 2 is refused, with count 1 accepted.
      if (p.firstFrame > kMaxFrame - count) return false;
      p.vote = static_cast<RematchVote>(vote);
      p.inputs.resize(count);
      for (uint16_t& v : p.inputs)
        if (!in.u16(v) || (v & ~kInputMask)) return false;
      return true;
    }
    case PacketKind::quit: {
      uint8_t reason;
      if (!in.u8(reason) || reason > 1) return false;
      p.reason = static_cast<QuitReason>(reason);
      return true;
    }
  }
  // Kinds outside the enum are refused.
  return false;
}

}  // namespace

void putBuildId(std::vector<uint8_t>& out, const std::string& buildId) {
  put8(out, static_cast<uint8_t>(buildId.size()));
  out.insert(out.end(), buildId.begin(), buildId.end());
}

bool readBuildId(PacketReader& in, std::string& buildId) {
  uint8_t length;
  const uint8_t* text;
  // The one length byte bounds the read: length 0, or above kMaxBuildIdBytes, is refused before
  // any text is read.
  if (!in.u8(length) || length == 0 || length > kMaxBuildIdBytes || !in.bytes(length, text)) return false;
  for (uint8_t i = 0; i < length; ++i)
    if (text[i] < 0x20 || text[i] > 0x7e) return false;
  buildId.assign(reinterpret_cast<const char*>(text), length);
  return true;
}

void putSetUp(std::vector<uint8_t>& out, const MatchSetUp& s) {
  put8(out, s.gameType);
  put8(out, s.groupSize);
  put8(out, s.difficulty);
  put8(out, s.scenery);
  put32(out, s.seed);
}

bool readSetUp(PacketReader& in, MatchSetUp& s) {
  // All fields are read first, then each is checked against its range.
  return in.u8(s.gameType) && in.u8(s.groupSize) && in.u8(s.difficulty) && in.u8(s.scenery) && in.u32(s.seed) &&
         inRange(s.gameType, 0, 2) && inRange(s.groupSize, 2, 5) && inRange(s.difficulty, 0, 2) &&
         inRange(s.scenery, 0, 6);
}

void encodePacket(const Packet& p, std::vector<uint8_t>& out) {
  out.clear();
  put8(out, kMagic0);
  put8(out, kMagic1);
  put8(out, p.version);
  put8(out, static_cast<uint8_t>(p.kind));
  put32(out, p.sequence);
  switch (p.kind) {
    case PacketKind::hello:
      putBuildId(out, p.buildId);
      break;
    case PacketKind::setUp:
      putSetUp(out, p.setUp);
      break;
    case PacketKind::ready:
      break;
    case PacketKind::frame:
      put32(out, static_cast<uint32_t>(p.ack));
      put32(out, static_cast<uint32_t>(p.firstFrame));
      // One byte of count; the decoder refuses more than kMaxPacketInputs.
      put8(out, static_cast<uint8_t>(p.inputs.size()));
      put32(out, static_cast<uint32_t>(p.checksumFrame));
      put32(out, p.checksum);
      put16(out, p.question);
      put8(out, static_cast<uint8_t>(p.vote));
      for (uint16_t v : p.inputs) put16(out, v);
      break;
    case PacketKind::quit:
      put8(out, static_cast<uint8_t>(p.reason));
      break;
  }
}

bool decodePacket(const uint8_t* data, size_t size, Packet& p) {
  if (!data || size < kHeaderBytes || size > kMaxPacketBytes) return false;
  PacketReader in(data, size);
  uint8_t magic0, magic1, kind;
  // These reads need no check: size was already at least kHeaderBytes.
  in.u8(magic0);
  in.u8(magic1);
  in.u8(p.version);
  in.u8(kind);
  in.u32(p.sequence);
  if (magic0 != kMagic0 || magic1 != kMagic1) return false;
  if (kind < static_cast<uint8_t>(PacketKind::hello) || kind > static_cast<uint8_t>(PacketKind::quit)) return false;
  p.kind = static_cast<PacketKind>(kind);
  // A Hello of any version still decodes, so a mismatch can be shown.
  if (p.version != kProtocolVersion && p.kind != PacketKind::hello) return false;
  return decodeBody(in, p) && in.atEnd();
}
