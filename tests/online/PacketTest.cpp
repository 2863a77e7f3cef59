// The packet layout: every kind round-trips, and a table of damaged or
// hostile packets is refused.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "online/Packet.h"

namespace {

// Every field is set away from its default, so a round trip that drops or swaps a field shows. The
// inputs are four 16-bit little-endian values starting at byte 28, so the packet is 36 bytes long.
// 0x3ff is the highest input the damage table below still lets through.
Packet framePacket() {
  Packet p;
  p.kind = PacketKind::frame;
  p.sequence = 77;
  p.ack = 41;
  p.firstFrame = 40;
  p.inputs = {0, 1, 0x3ff, 8};
  p.checksumFrame = 30;
  p.checksum = 0xdeadbeef;
  p.question = 2;
  p.vote = RematchVote::yes;
  return p;
}

std::vector<uint8_t> bytesOf(const Packet& p) {
  std::vector<uint8_t> out;
  encodePacket(p, out);
  return out;
}

bool decodes(const std::vector<uint8_t>& bytes) {
  Packet p;
  return decodePacket(bytes.data(), bytes.size(), p);
}

}  // namespace

// One packet of each kind. Each decoded packet is checked on every field, so fields that another
// kind carries must come back at their defaults. The set-up's last value, 0xfffffff0, checks that
// the high bits of a 32-bit field survive.
TEST(Packet, EveryKindRoundTrips) {
  std::vector<Packet> packets;
  Packet hello;
  hello.kind = PacketKind::hello;
  hello.buildId = "vessa 1.0 abc123";
  packets.push_back(hello);
  Packet setUp;
  setUp.kind = PacketKind::setUp;
  setUp.setUp = {2, 5, 2, 6, 0xfffffff0u};
  packets.push_back(setUp);
  Packet ready;
  ready.kind = PacketKind::ready;
  packets.push_back(ready);
  packets.push_back(framePacket());
  Packet quit;
  quit.kind = PacketKind::quit;
  quit.reason = QuitReason::desync;
  packets.push_back(quit);

  for (const Packet& p : packets) {
    const std::vector<uint8_t> bytes = bytesOf(p);
    Packet back;
    ASSERT_TRUE(decodePacket(bytes.data(), bytes.size(), back)) << static_cast<int>(p.kind);
    EXPECT_EQ(back.kind, p.kind);
    EXPECT_EQ(back.sequence, p.sequence);
    EXPECT_EQ(back.buildId, p.buildId);
    EXPECT_TRUE(back.setUp == p.setUp);
    EXPECT_EQ(back.ack, p.ack);
    EXPECT_EQ(back.firstFrame, p.firstFrame);
    EXPECT_EQ(back.inputs, p.inputs);
    EXPECT_EQ(back.checksumFrame, p.checksumFrame);
    EXPECT_EQ(back.checksum, p.checksum);
    EXPECT_EQ(back.question, p.question);
    EXPECT_EQ(back.vote, p.vote);
    EXPECT_EQ(back.reason, p.reason);
  }
}

// In a frame packet another version is refused (see the damage table). A hello of another version
// is still decoded, keeping its version and build id, so the other side's build can be named.
TEST(Packet, AHelloOfAnotherVersionStillDecodesForTheMismatchMessage) {
  Packet hello;
  hello.kind = PacketKind::hello;
  hello.version = kProtocolVersion + 1;
  hello.buildId = "future";
  Packet back;
  const std::vector<uint8_t> bytes = bytesOf(hello);
  ASSERT_TRUE(decodePacket(bytes.data(), bytes.size(), back));
  EXPECT_EQ(back.version, kProtocolVersion + 1);
  EXPECT_EQ(back.buildId, "future");
}

// Each case damages a fresh copy of the good frame packet, and the copy must be refused. The
// length has to match exactly, since one byte short and one byte extra both fail.
TEST(Packet, DamagedPacketsAreRefused) {
  const std::vector<uint8_t> good = bytesOf(framePacket());
  ASSERT_TRUE(decodes(good));
  // Offsets in a frame packet: 0 magic, 2 version, 3 kind, 4 sequence,
  // 8 ack, 12 first frame, 16 count, 17 checksum frame, 21 checksum,
  // 25 question, 27 vote, 28 inputs.
  const struct {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
  } cases[] = {
      {"empty", [](auto& b) { b.clear(); }},
      {"header only", [](auto& b) { b.resize(8); }},
      {"one byte short", [](auto& b) { b.pop_back(); }},
      {"one byte extra", [](auto& b) { b.push_back(0); }},
      {"oversized", [](auto& b) { b.resize(kMaxPacketBytes + 1); }},
      {"magic", [](auto& b) { b[0] = 'X'; }},
      {"other version", [](auto& b) { b[2] = kProtocolVersion + 1; }},
      {"kind 0", [](auto& b) { b[3] = 0; }},
      {"kind 9", [](auto& b) { b[3] = 9; }},
      {"ack below -1", [](auto& b) { b[8] = 0xfe, b[9] = b[10] = b[11] = 0xff; }},
      {"negative first frame", [](auto& b) { b[15] = 0x80; }},
      {"frame number overflowing", [](auto& b) { b[12] = b[13] = b[14] = 0xff, b[15] = 0x3f; }},
      {"count larger than the inputs", [](auto& b) { b[16] = 5; }},
      {"count over the limit", [](auto& b) { b[16] = kMaxPacketInputs + 1; }},
      {"checksum frame below -1", [](auto& b) { b[20] = 0x80; }},
      {"vote 3", [](auto& b) { b[27] = 3; }},
      {"input bit outside the mask", [](auto& b) { b[29] = 0x04; }},
  };
  // In "ack below -1", bytes 8 to 11 become fe ff ff ff, which is -2 read little-endian. In "input
  // bit outside the mask", byte 29 is the high byte of the first input, so 0x04 there makes that
  // input 0x400, one bit above 0x3ff.
  for (const auto& c : cases) {
    std::vector<uint8_t> bytes = good;
    c.damage(bytes);
    EXPECT_FALSE(decodes(bytes)) << c.name;
  }

  // Byte 8 of a hello is the build id's length and byte 9 is its first character.
  Packet hello;
  hello.kind = PacketKind::hello;
  hello.buildId = "ok";
  std::vector<uint8_t> bytes = bytesOf(hello);
  bytes[9] = '\n';
  EXPECT_FALSE(decodes(bytes)) << "control character in the build id";
  bytes = bytesOf(hello);
  // A length of 0 with the packet cut to 9 bytes is a well-formed but empty build id.
  bytes[8] = 0;
  bytes.resize(9);
  EXPECT_FALSE(decodes(bytes)) << "empty build id";

  Packet setUp;
  setUp.kind = PacketKind::setUp;
  // Set-up fields 0 to 3 are single bytes at offsets 8 to 11. The round trip above accepts 6 for
  // field 3, while 7 is refused in every one of these fields.
  for (int field = 0; field < 4; ++field) {
    bytes = bytesOf(setUp);
    bytes[8 + field] = 7;
    EXPECT_FALSE(decodes(bytes)) << "set-up field " << field << " out of range";
  }
}
