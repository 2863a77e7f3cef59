/*
 * Encodes and decodes watch packets, and reads them off a datagram link. Each packet has an 8-byte
 * header (two magic bytes, version, kind, 32-bit sequence) and then a body that depends on its
 * kind. decodeWatchPacket checks the header, decodeBody range-checks each body field, and the
 * reader must then be at the end, so trailing bytes are refused. receiveWatchPacket goes through
 * the link's datagrams, counting each refusal by reason, and stops at the first one it can take.
 */
#include "online/WatchPacket.h"

#include "engine/KDatagramLink.h"
#include "online/PacketBytes.h"

namespace {

constexpr uint8_t kMagic0 = 'V';
constexpr uint8_t kMagic1 = 'W';
constexpr size_t kHeaderBytes = 8;
// The highest frame number accepted in any frame field.
constexpr int32_t kMaxFrame = 0x3fffffff;

bool decodeBody(PacketReader& in, WatchPacket& p) {
  switch (p.kind) {
    case WatchPacketKind::start:
      return readSetUp(in, p.setUp) && readBuildId(in, p.buildId);
    case WatchPacketKind::feed: {
      uint8_t count;
      if (!in.i32(p.firstFrame) || !in.u8(count) || !in.u16(p.rematches) || !in.i32(p.endFrames)) return false;
      // The bound is written as kMaxFrame - count so that firstFrame plus count is never computed
      // past int32.
      if (p.firstFrame < 0 || count > kMaxFeedFrames || p.firstFrame > kMaxFrame - count || p.endFrames < -1 ||
          p.endFrames > kMaxFrame)
        return false;
      // Two inputs per frame; each must fit kInputMask, or the whole packet is refused.
      p.inputs.resize(2 * static_cast<size_t>(count));
      for (uint16_t& v : p.inputs)
        if (!in.u16(v) || (v & ~kInputMask)) return false;
      return true;
    }
    case WatchPacketKind::ack: {
      uint8_t started, sawEnd;
      if (!in.i32(p.held) || !in.u8(started) || !in.u8(sawEnd)) return false;
      if (p.held < -1 || p.held > kMaxFrame || started > 1 || sawEnd > 1) return false;
      p.started = started == 1;
      p.sawEnd = sawEnd == 1;
      return true;
    }
    case WatchPacketKind::leave:
      return true;
  }
  // Reached only for a kind outside the enum, which decodeWatchPacket already refuses.
  return false;
}

}  // namespace

void encodeWatchPacket(const WatchPacket& p, std::vector<uint8_t>& out) {
  out.clear();
  put8(out, kMagic0);
  put8(out, kMagic1);
  put8(out, kWatchFormatVersion);
  put8(out, static_cast<uint8_t>(p.kind));
  put32(out, p.sequence);
  switch (p.kind) {
    case WatchPacketKind::start:
      putSetUp(out, p.setUp);
      putBuildId(out, p.buildId);
      break;
    case WatchPacketKind::feed:
      put32(out, static_cast<uint32_t>(p.firstFrame));
      // The count byte is half the inputs; the caller keeps this at most kMaxFeedFrames, as
      // WatchFeed's clamp does.
      put8(out, static_cast<uint8_t>(p.inputs.size() / 2));
      put16(out, p.rematches);
      put32(out, static_cast<uint32_t>(p.endFrames));
      for (uint16_t v : p.inputs) put16(out, v);
      break;
    case WatchPacketKind::ack:
      put32(out, static_cast<uint32_t>(p.held));
      put8(out, p.started ? 1 : 0);
      put8(out, p.sawEnd ? 1 : 0);
      break;
    case WatchPacketKind::leave:
      break;
  }
}

bool decodeWatchPacket(const uint8_t* data, size_t size, WatchPacket& p) {
  // Checking the size first means the header reads that follow cannot run short, which is why
  // their results are not checked.
  if (!data || size < kHeaderBytes || size > kMaxWatchPacketBytes) return false;
  PacketReader in(data, size);
  uint8_t magic0, magic1, version, kind;
  in.u8(magic0);
  in.u8(magic1);
  in.u8(version);
  in.u8(kind);
  // The sequence is written into p before any check, so p may be partly filled when false is
  // returned.
  in.u32(p.sequence);
  if (magic0 != kMagic0 || magic1 != kMagic1 || version != kWatchFormatVersion) return false;
  if (kind < static_cast<uint8_t>(WatchPacketKind::start) || kind > static_cast<uint8_t>(WatchPacketKind::leave))
    return false;
  p.kind = static_cast<WatchPacketKind>(kind);
  return decodeBody(in, p) && in.atEnd();
}

bool receiveWatchPacket(KDatagramLink& link, int& read, uint32_t lastSequence, WatchDrops& drops,
                        std::vector<uint8_t>& buffer, WatchPacket& p) {
  while (link.Receive(buffer)) {
    // read is carried across the caller's repeated calls; packets past the budget are still taken
    // off the link, but only counted.
    if (++read > kMaxWatchPacketsPerCall) {
      ++drops.overRate;
    } else if (!decodeWatchPacket(buffer.data(), buffer.size(), p)) {
      ++drops.malformed;
    } else if (lastSequence != 0 && p.sequence <= lastSequence) {
      ++drops.stale;
    } else {
      return true;
    }
  }
  return false;
}
