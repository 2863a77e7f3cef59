#include "online/Packet.h"

namespace {

constexpr uint8_t kMagic0 = 'V';
constexpr uint8_t kMagic1 = 'N';
constexpr size_t kHeaderBytes = 8;
constexpr int32_t kMaxFrame = 0x3fffffff;

void put8(std::vector<uint8_t>& out, uint8_t v) { out.push_back(v); }
void put16(std::vector<uint8_t>& out, uint16_t v) {
  for (int i = 0; i < 2; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Reads fields in order; any read past the end fails the whole packet.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool u8(uint8_t& v) {
    if (pos_ + 1 > size_) return false;
    v = data_[pos_++];
    return true;
  }
  bool u16(uint16_t& v) {
    if (pos_ + 2 > size_) return false;
    v = static_cast<uint16_t>(data_[pos_] | data_[pos_ + 1] << 8);
    pos_ += 2;
    return true;
  }
  bool u32(uint32_t& v) {
    if (pos_ + 4 > size_) return false;
    v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(data_[pos_ + i]) << (8 * i);
    pos_ += 4;
    return true;
  }
  bool i32(int32_t& v) {
    uint32_t u;
    if (!u32(u)) return false;
    v = static_cast<int32_t>(u);
    return true;
  }
  bool bytes(size_t n, const uint8_t*& p) {
    if (n > size_ - pos_) return false;
    p = data_ + pos_;
    pos_ += n;
    return true;
  }
  bool atEnd() const { return pos_ == size_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

bool inRange(uint8_t v, uint8_t low, uint8_t high) { return v >= low && v <= high; }

bool decodeBody(Reader& in, Packet& p) {
  switch (p.kind) {
    case PacketKind::hello: {
      uint8_t length;
      const uint8_t* text;
      if (!in.u8(length) || length == 0 || length > kMaxBuildIdBytes || !in.bytes(length, text)) return false;
      for (uint8_t i = 0; i < length; ++i)
        if (text[i] < 0x20 || text[i] > 0x7e) return false;
      p.buildId.assign(reinterpret_cast<const char*>(text), length);
      return true;
    }
    case PacketKind::setUp: {
      MatchSetUp& s = p.setUp;
      return in.u8(s.gameType) && in.u8(s.groupSize) && in.u8(s.difficulty) && in.u8(s.scenery) &&
             in.u32(s.seed) && inRange(s.gameType, 0, 2) && inRange(s.groupSize, 2, 5) &&
             inRange(s.difficulty, 0, 2) && inRange(s.scenery, 0, 6);
    }
    case PacketKind::ready:
      return true;
    case PacketKind::frame: {
      uint8_t count, vote;
      if (!in.i32(p.ack) || !in.i32(p.firstFrame) || !in.u8(count) || !in.i32(p.checksumFrame) ||
          !in.u32(p.checksum) || !in.u16(p.question) || !in.u8(vote))
        return false;
      if (p.ack < -1 || p.ack > kMaxFrame || p.firstFrame < 0 || p.checksumFrame < -1 ||
          p.checksumFrame > kMaxFrame || count > kMaxPacketInputs || vote > 2)
        return false;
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
  return false;
}

}  // namespace

void encodePacket(const Packet& p, std::vector<uint8_t>& out) {
  out.clear();
  put8(out, kMagic0);
  put8(out, kMagic1);
  put8(out, p.version);
  put8(out, static_cast<uint8_t>(p.kind));
  put32(out, p.sequence);
  switch (p.kind) {
    case PacketKind::hello:
      put8(out, static_cast<uint8_t>(p.buildId.size()));
      out.insert(out.end(), p.buildId.begin(), p.buildId.end());
      break;
    case PacketKind::setUp:
      put8(out, p.setUp.gameType);
      put8(out, p.setUp.groupSize);
      put8(out, p.setUp.difficulty);
      put8(out, p.setUp.scenery);
      put32(out, p.setUp.seed);
      break;
    case PacketKind::ready:
      break;
    case PacketKind::frame:
      put32(out, static_cast<uint32_t>(p.ack));
      put32(out, static_cast<uint32_t>(p.firstFrame));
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
  Reader in(data, size);
  uint8_t magic0, magic1, kind;
  in.u8(magic0);
  in.u8(magic1);
  in.u8(p.version);
  in.u8(kind);
  in.u32(p.sequence);
  if (magic0 != kMagic0 || magic1 != kMagic1) return false;
  if (kind < static_cast<uint8_t>(PacketKind::hello) || kind > static_cast<uint8_t>(PacketKind::quit)) return false;
  p.kind = static_cast<PacketKind>(kind);
  if (p.version != kProtocolVersion && p.kind != PacketKind::hello) return false;
  return decodeBody(in, p) && in.atEnd();
}
