/*
 * Encodes and decodes room messages byte by byte. Writer appends big-endian integers and
 * length-prefixed text, Reader consumes them with bounds checks, and the description and candidate
 * helpers apply the field rules on top. decodeRoomMessage reads the common 12-byte header (magic,
 * version, kind, sender), then the kind's fields, and accepts the message only when every byte has
 * been used.
 */
#include "rendezvous/RoomMessage.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>

#include "engine/KBrokerLink.h"

namespace {

constexpr uint8_t kMagic0 = 'V';
constexpr uint8_t kMagic1 = 'R';

class Writer {
 public:
  explicit Writer(std::vector<uint8_t>& out) : out_(out) {}
  void u8(uint8_t v) { out_.push_back(v); }
  void u16(uint16_t v) {
    u8(static_cast<uint8_t>(v >> 8));
    u8(static_cast<uint8_t>(v));
  }
  void u32(uint32_t v) {
    u16(static_cast<uint16_t>(v >> 16));
    u16(static_cast<uint16_t>(v));
  }
  void u64(uint64_t v) {
    u32(static_cast<uint32_t>(v >> 32));
    u32(static_cast<uint32_t>(v));
  }
  void text(const std::string& s) {
    u8(static_cast<uint8_t>(s.size()));
    out_.insert(out_.end(), s.begin(), s.end());
  }
  void bytes(const uint8_t* p, size_t n) { out_.insert(out_.end(), p, p + n); }

 private:
  std::vector<uint8_t>& out_;
};

class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : p_(data), left_(size) {}
  // Each read returns false without touching its output when too few bytes are left, and callers
  // stop at the first false.
  bool u8(uint8_t& v) {
    if (left_ < 1) return false;
    v = *p_++;
    --left_;
    return true;
  }
  bool u16(uint16_t& v) {
    uint8_t a, b;
    if (!u8(a) || !u8(b)) return false;
    v = static_cast<uint16_t>(a << 8 | b);
    return true;
  }
  bool u32(uint32_t& v) {
    uint16_t a, b;
    if (!u16(a) || !u16(b)) return false;
    v = static_cast<uint32_t>(a) << 16 | b;
    return true;
  }
  bool u64(uint64_t& v) {
    uint32_t a, b;
    if (!u32(a) || !u32(b)) return false;
    v = static_cast<uint64_t>(a) << 32 | b;
    return true;
  }
  bool text(std::string& s) {
    uint8_t n;
    if (!u8(n) || left_ < n) return false;
    s.assign(reinterpret_cast<const char*>(p_), n);
    p_ += n;
    left_ -= n;
    return true;
  }
  bool bytes(uint8_t* out, size_t n) {
    if (left_ < n) return false;
    std::copy(p_, p_ + n, out);
    p_ += n;
    left_ -= n;
    return true;
  }
  // This is true only when every byte has been read, which is how trailing bytes are refused.
  bool done() const { return left_ == 0; }

 private:
  const uint8_t* p_;
  size_t left_;
};

// Letters, digits and the `extra` characters, `low` to `high` of them.
bool charactersIn(const std::string& s, size_t low, size_t high, const char* extra) {
  if (s.size() < low || s.size() > high) return false;
  return std::all_of(s.begin(), s.end(), [extra](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           (c != '\0' && std::strchr(extra, c) != nullptr);
  });
}

// ICE's characters: letters, digits, '+' and '/'.
bool iceText(const std::string& s, size_t low, size_t high) { return charactersIn(s, low, high, "+/"); }

}  // namespace

bool reachableCandidate(const Candidate& c) {
  const std::array<uint8_t, 16>& a = c.address;
  if (!c.ipv6) {
    // An IPv4 address sits in the first four bytes with the rest zero; anything else in the tail
    // is refused.
    if (std::any_of(a.begin() + 4, a.end(), [](uint8_t b) { return b != 0; })) return false;
    // a[0] >= 224 covers multicast, the reserved block and the broadcast address 255.255.255.255.
    if (a[0] == 0 || a[0] == 127 || a[0] >= 224) return false;  // this network, loopback, multicast, reserved
    return !(a[0] == 169 && a[1] == 254);                        // link-local
  }
  // The first fifteen bytes zero and the last one 0 or 1 are :: and ::1.
  if (std::all_of(a.begin(), a.begin() + 15, [](uint8_t b) { return b == 0; }) && a[15] <= 1)
    return false;  // unspecified, loopback
  if (a[0] == 0xff) return false;                          // multicast
  // fe80::/10 means a first byte of fe and 10 as the top two bits of the second byte.
  if (a[0] == 0xfe && (a[1] & 0xc0) == 0x80) return false;  // link-local: needs a scope
  // IPv4 mapped: the IPv4 form says it
  return !(std::all_of(a.begin(), a.begin() + 10, [](uint8_t b) { return b == 0; }) && a[10] == 0xff &&
           a[11] == 0xff);
}

namespace {

void writeDescription(Writer& w, const PeerDescription& d) {
  w.text(d.user);
  w.text(d.password);
  w.u8(static_cast<uint8_t>(d.candidates.size()));
  for (const Candidate& c : d.candidates) {
    w.u8(static_cast<uint8_t>(c.kind));
    w.u8(c.ipv6 ? 6 : 4);
    // The family byte decides whether four or sixteen address bytes follow, so an IPv4 address
    // takes 4 bytes on the wire.
    w.bytes(c.address.data(), c.ipv6 ? 16 : 4);
    w.u16(c.port);
    w.u32(c.priority);
    w.text(c.foundation);
  }
}

bool readCandidate(Reader& r, Candidate& c) {
  uint8_t kind, family;
  // The kind must be 1..4 and the family 4 or 6 before any address bytes are read.
  if (!r.u8(kind) || kind < 1 || kind > 4 || !r.u8(family) || (family != 4 && family != 6)) return false;
  c.kind = static_cast<CandidateKind>(kind);
  c.ipv6 = family == 6;
  // Zero-filling matters because an IPv4 read fills only four bytes, and reachableCandidate
  // refuses one with a non-zero tail.
  c.address.fill(0);
  // The checks short-circuit, so a candidate fails at its first bad field: port 0, a foundation
  // outside 1..32 ICE characters, or an unreachable address.
  return r.bytes(c.address.data(), c.ipv6 ? 16 : 4) && r.u16(c.port) && c.port != 0 && r.u32(c.priority) &&
         r.text(c.foundation) && iceText(c.foundation, 1, 32) && reachableCandidate(c);
}

bool readDescription(Reader& r, PeerDescription& d) {
  uint8_t count;
  // The user must be 4..32 ICE characters, the password 22..64, and there may be at most
  // kMaxCandidates (12) candidates.
  if (!r.text(d.user) || !iceText(d.user, 4, 32) || !r.text(d.password) || !iceText(d.password, 22, 64) ||
      !r.u8(count) || count > kMaxCandidates)
    return false;
  d.candidates.assign(count, Candidate());
  for (size_t i = 0; i < count; ++i) {
    if (!readCandidate(r, d.candidates[i])) return false;
    // Each candidate is compared with all earlier ones; the same family, address and port twice
    // refuses the whole description.
    for (size_t j = 0; j < i; ++j)
      if (d.candidates[j].ipv6 == d.candidates[i].ipv6 && d.candidates[j].address == d.candidates[i].address &&
          d.candidates[j].port == d.candidates[i].port)
        return false;
  }
  return true;
}

}  // namespace

void encodeRoomMessage(const RoomMessage& m, std::vector<uint8_t>& out) {
  out.clear();
  Writer w(out);
  w.u8(kMagic0);
  w.u8(kMagic1);
  // The header is two magic bytes, the version, the kind and the 8-byte sender, 12 bytes in all; a
  // probe or relayRequest is just this header.
  w.u8(kRoomFormatVersion);
  w.u8(static_cast<uint8_t>(m.kind));
  w.u64(m.sender);
  switch (m.kind) {
    case RoomMessageKind::offer:
      w.u8(m.playerSeatTaken ? 1 : 0);
      w.u8(m.watchers);
      break;
    case RoomMessageKind::answer:
      w.u8(static_cast<uint8_t>(m.seat));
      writeDescription(w, m.description);
      break;
    case RoomMessageKind::reply:
      w.u64(m.guest);
      w.u8(static_cast<uint8_t>(m.verdict));
      // Refusals end after the verdict byte; only a welcome carries the host's description.
      if (m.verdict == Verdict::welcome) writeDescription(w, m.description);
      break;
    case RoomMessageKind::relayAccess:
      w.u32(m.lifetime);
      w.u16(m.relayPort);
      w.text(m.relayUser);
      w.text(m.relayPassword);
      break;
    case RoomMessageKind::probe:
    case RoomMessageKind::relayRequest:
      break;
  }
}

bool decodeRoomMessage(const uint8_t* data, size_t size, RoomMessage& m) {
  m = RoomMessage();
  // The size cap is checked before any parsing. m is reset first, so fields a kind does not carry
  // stay at their defaults.
  if (data == nullptr || size > kMaxRoomMessageBytes) return false;
  Reader r(data, size);
  uint8_t magic0, magic1, version, kind;
  if (!r.u8(magic0) || !r.u8(magic1) || magic0 != kMagic0 || magic1 != kMagic1 || !r.u8(version) ||
      version != kRoomFormatVersion || !r.u8(kind) || kind < 1 || kind > 6 || !r.u64(m.sender) || m.sender == 0)
    return false;
  m.kind = static_cast<RoomMessageKind>(kind);
  uint8_t v;
  switch (m.kind) {
    case RoomMessageKind::offer:
      if (!r.u8(v) || v > 1 || !r.u8(m.watchers) || m.watchers > kMaxWatchers) return false;
      m.playerSeatTaken = v == 1;
      break;
    case RoomMessageKind::answer:
      if (!r.u8(v) || v < 1 || v > 2 || !readDescription(r, m.description)) return false;
      m.seat = static_cast<Seat>(v);
      break;
    case RoomMessageKind::reply:
      if (!r.u64(m.guest) || m.guest == 0 || !r.u8(v) || v < 1 || v > 4) return false;
      m.verdict = static_cast<Verdict>(v);
      if (m.verdict == Verdict::welcome && !readDescription(r, m.description)) return false;
      break;
    case RoomMessageKind::relayAccess:
      // Any one credential field out of its range refuses the whole message.
      if (!r.u32(m.lifetime) || m.lifetime < 60 || m.lifetime > 86400 || !r.u16(m.relayPort) || m.relayPort == 0 ||
          !r.text(m.relayUser) || !charactersIn(m.relayUser, 3, 64, ":._-") || !r.text(m.relayPassword) ||
          !charactersIn(m.relayPassword, 20, 64, "+/="))
        return false;
      break;
    case RoomMessageKind::probe:
    case RoomMessageKind::relayRequest:
      break;
  }
  return r.done();
}

std::string candidateAddress(const Candidate& c) {
  char text[INET6_ADDRSTRLEN] = "";
  // The buffer fits either family's text, and for IPv4 inet_ntop reads only the first four address
  // bytes.
  inet_ntop(c.ipv6 ? AF_INET6 : AF_INET, c.address.data(), text, sizeof text);
  // IPv6 is bracketed so the port's colon stays apart from the colons in the address.
  return c.ipv6 ? "[" + std::string(text) + "]:" + std::to_string(c.port)
                : std::string(text) + ":" + std::to_string(c.port);
}

const char* candidateKindName(CandidateKind kind) {
  switch (kind) {
    case CandidateKind::host: return "host";
    case CandidateKind::mapped: return "mapped";
    case CandidateKind::reflexive: return "reflexive";
    case CandidateKind::relayed: return "relayed";
  }
  return "?";
}

void publishRoomMessage(KBrokerLink& link, const std::string& topic, const RoomMessage& message, bool retain,
                        uint32_t expirySeconds) {
  std::vector<uint8_t> bytes;
  encodeRoomMessage(message, bytes);
  link.Publish(topic, bytes, retain, expirySeconds);
}
