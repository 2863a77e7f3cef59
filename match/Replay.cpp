/*
 * Turns a Replay into a little-endian byte string and back. The layout is magic, format version,
 * build id, set-up values, seeds, events and each side's input runs. Version-gated end time,
 * result and takeovers follow, and a CRC-32 of everything before it closes the string.
 * encodeReplay writes through Writer; decodeReplay reads through Reader, whose short reads set a
 * sticky truncated flag, so decoding runs on and checks once. Values too wide for their fields are
 * noted as flags or clamped while reading and judged only after the checksum and build id pass.
 */
#include "match/Replay.h"

#include <algorithm>
#include <cstring>

#include "cpu/Opponents.h"
#include "match/RulesVersion.h"

namespace {

constexpr uint8_t kMagic[4] = {'V', 'S', 'R', 'P'};
// The build id's length is stored in one byte, and the decoder refuses anything longer than this.
constexpr size_t kMaxBuildId = 64;
// The low 10 bits of each run's varint hold the input bits; the frame count sits above them.
constexpr int kInputBits = 10;


// Integers are written low byte first; u32 of 0x01020304 appends 04 03 02 01.
class Writer {
 public:
  std::vector<uint8_t> bytes;
  void u8(uint8_t v) { bytes.push_back(v); }
  void u16(uint16_t v) {
    u8(static_cast<uint8_t>(v));
    u8(static_cast<uint8_t>(v >> 8));
  }
  void u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) u8(static_cast<uint8_t>(v >> (8 * i)));
  }
  // Seven bits per byte, low groups first, with the high bit marking that more follow: 300 becomes
  // 0xAC 0x02.
  void varint(uint64_t v) {
    while (v >= 0x80) {
      u8(static_cast<uint8_t>(v | 0x80));
      v >>= 7;
    }
    u8(static_cast<uint8_t>(v));
  }
};

// Every read checks what is left; after the first short read everything
// reads as zero and `truncated` stays set.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool truncated = false;
  size_t left() const { return size_ - at_; }
  // Once a read has come up short, every later take fails too, even if enough bytes remain.
  bool take(size_t n) {
    if (truncated || left() < n) {
      truncated = true;
      return false;
    }
    at_ += n;
    return true;
  }
  // take has already advanced the position, so the byte just taken sits at at_ - 1.
  uint8_t u8() { return take(1) ? data_[at_ - 1] : 0; }
  uint16_t u16() {
    if (!take(2)) return 0;
    return static_cast<uint16_t>(data_[at_ - 2] | data_[at_ - 1] << 8);
  }
  uint32_t u32() {
    if (!take(4)) return 0;
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(data_[at_ - 4 + i]) << (8 * i);
    return v;
  }
  // At most 64 bits' worth of 7-bit groups; longer reads as truncated.
  // Only the shortest form is a value the writer writes: any other sets
  // `overlong`, so one replay has one encoding.
  uint64_t varint() {
    uint64_t v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      const uint8_t b = u8();
      if (truncated) return 0;
      // A zero byte after the first, such as 0x80 0x00 for 0, marks a longer-than-needed form. At
      // shift 63 only one value bit fits, so any byte above 1 is refused the same way.
      if ((shift > 0 && b == 0) || (shift == 63 && b > 1)) overlong = true;
      v |= static_cast<uint64_t>(b & 0x7f) << shift;
      if ((b & 0x80) == 0) return v;
    }
    truncated = true;
    return 0;
  }
  bool overlong = false;
  // A count of items of at least `itemBytes` each: more than the rest of
  // the file could hold reads as truncated, so nothing is allocated for it.
  uint32_t count(size_t itemBytes) {
    const uint32_t n = u32();
    // The product is taken in 64 bits, so a huge count cannot wrap around and slip past the size
    // check.
    if (static_cast<uint64_t>(n) * itemBytes > left()) {
      truncated = true;
      return 0;
    }
    return n;
  }
  // The same for a count written as a varint.
  uint64_t varCount(size_t itemBytes) {
    const uint64_t n = varint();
    // Dividing rather than multiplying keeps a 64-bit count from overflowing the comparison.
    if (n > left() / itemBytes) {
      truncated = true;
      return 0;
    }
    return n;
  }
  const uint8_t* here() const { return data_ + at_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

uint32_t floatBits(float f) {
  uint32_t v;
  std::memcpy(&v, &f, sizeof v);
  return v;
}

float bitsFloat(uint32_t v) {
  float f;
  std::memcpy(&f, &v, sizeof f);
  return f;
}

// Checks what a decoded replay claims against bounds any recorded match keeps.
bool validValues(const Replay& r) {
  if (ruleSetNumber(r.ruleSet) > 2 || r.difficulty > 2 || r.scenery > 5 || (r.mode != 1 && r.mode != 2)) return false;
  for (uint8_t g : r.groupSize)
    if (g < 2 || g > 5) return false;
  for (float w : r.water)
    if (!(w >= 0.0f && w <= 100.0f)) return false;
  if (r.frames > kReplayMaxFrames) return false;
  if (r.roundWins[0] > kReplayMaxWins || r.roundWins[1] > kReplayMaxWins) return false;
  uint32_t last = 0;
  for (const ReplayEvent& e : r.events) {
    // Event frames never go down and lie in 1..frames+1; an escape or rematch after the last
    // played frame carries frames+1.
    if (e.frame < last || e.frame == 0 || e.frame > r.frames + 1) return false;
    if (e.kind != ReplayEventKind::escape && e.kind != ReplayEventKind::pause &&
        e.kind != ReplayEventKind::rematch)
      return false;
    if (e.kind == ReplayEventKind::rematch && e.value > 1) return false;
    last = e.frame;
  }
  uint32_t lastTakeover = 0;
  for (const ReplayTakeover& t : r.takeovers) {
    // Takeover frames must strictly rise, and one side can be given to a player once per frame.
    if (t.frame <= lastTakeover || t.frame > r.frames + 1 || t.side > 1 || t.level < 0 || t.level > kLastOpponent)
      return false;
    lastTakeover = t.frame;
  }
  for (const std::vector<ReplayRun>& runs : r.runs) {
    uint64_t frames = 0;
    for (const ReplayRun& run : runs) {
      if (run.frames == 0) return false;
      frames += run.frames;
    }
    // Each side's runs must cover exactly the recorded frame count, with no empty run.
    if (frames != r.frames) return false;
  }
  return true;
}

}  // namespace

// Standard reflected CRC-32: the table is built once on first use, and the register starts and
// ends XORed with 0xffffffff.
uint32_t crc32Of(const uint8_t* data, size_t size) {
  static const struct Table {
    uint32_t t[256];
    Table() {
      for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
        t[n] = c;
      }
    }
  } table;
  uint32_t c = 0xffffffffu;
  for (size_t i = 0; i < size; ++i) c = table.t[(c ^ data[i]) & 0xff] ^ (c >> 8);
  return c ^ 0xffffffffu;
}

std::vector<uint8_t> encodeReplay(const Replay& r) {
  Writer w;
  for (uint8_t m : kMagic) w.u8(m);
  // A replay read from an older file writes back as it was read.
  const uint16_t version = r.version >= 1 && r.version < kReplayVersion ? r.version : kReplayVersion;
  w.u16(version);
  // Longer build ids are cut to 64 bytes, so such a file no longer matches its build when read.
  const size_t idLength = std::min(r.buildId.size(), kMaxBuildId);
  w.u8(static_cast<uint8_t>(idLength));
  for (size_t i = 0; i < idLength; ++i) w.u8(static_cast<uint8_t>(r.buildId[i]));
  w.u8(static_cast<uint8_t>(r.ruleSet));
  w.u8(r.groupSize[0]);
  w.u8(r.groupSize[1]);
  w.u8(r.difficulty);
  w.u8(r.scenery);
  w.u8(r.mode);
  // Bit 0 is computerOnBothSides and bit 1 is ownOpponents.
  w.u8(static_cast<uint8_t>((r.computerOnBothSides ? 1 : 0) | (r.ownOpponents ? 2 : 0)));
  for (int32_t o : r.opponents) w.u32(static_cast<uint32_t>(o));
  for (float f : r.water) w.u32(floatBits(f));
  w.u32(r.frames);
  w.u32(static_cast<uint32_t>(r.seeds.size()));
  for (uint32_t s : r.seeds) w.u32(s);
  w.u32(static_cast<uint32_t>(r.events.size()));
  for (const ReplayEvent& e : r.events) {
    w.varint(e.frame);
    w.u8(static_cast<uint8_t>(e.kind));
    w.u8(e.value);
  }
  for (const std::vector<ReplayRun>& runs : r.runs) {
    w.u32(static_cast<uint32_t>(runs.size()));
    // Most runs are short: the length and the input bits share one varint.
    for (const ReplayRun& run : runs) w.varint(static_cast<uint64_t>(run.frames) << kInputBits | run.input.bits);
  }
  // These fields are written only for the version chosen above, so an older replay round-trips
  // byte for byte.
  if (version >= 2) w.varint(r.endTime);
  if (version >= 3) {
    w.u8(r.roundWins[0]);
    w.u8(r.roundWins[1]);
    w.varint(static_cast<uint64_t>(r.lastLevel));
  }
  if (version >= 4) {
    w.varint(r.takeovers.size());
    for (const ReplayTakeover& t : r.takeovers) {
      w.varint(t.frame);
      w.u8(t.side);
      w.varint(static_cast<uint64_t>(t.level));
    }
  }
  // The checksum covers every byte before it, the magic included.
  w.u32(crc32Of(w.bytes.data(), w.bytes.size()));
  return w.bytes;
}

ReplayError decodeReplay(const uint8_t* data, size_t size, const std::string& buildId, Replay& r) {
  // The output is reset first, so on any error it holds only what was read before the fault.
  r = Replay();
  Reader in(data, size);
  for (uint8_t m : kMagic)
    if (in.u8() != m) return in.truncated && size > 0 ? ReplayError::truncated : ReplayError::notReplay;
  r.version = in.u16();
  if (in.truncated) return ReplayError::truncated;
  if (r.version == 0 || r.version > kReplayVersion) return ReplayError::version;
  const uint8_t idLength = in.u8();
  const uint8_t* id = in.here();
  // The id pointer is taken before take advances the position; a length over 64 is refused before
  // reading.
  if (idLength > kMaxBuildId || !in.take(idLength)) return ReplayError::truncated;
  r.buildId.assign(reinterpret_cast<const char*>(id), idLength);
  r.ruleSet = static_cast<RuleSet>(in.u8());  // checked with the other values
  r.groupSize[0] = in.u8();
  r.groupSize[1] = in.u8();
  r.difficulty = in.u8();
  r.scenery = in.u8();
  r.mode = in.u8();
  const uint8_t flags = in.u8();
  r.computerOnBothSides = (flags & 1) != 0;
  r.ownOpponents = (flags & 2) != 0;
  for (int32_t& o : r.opponents) o = static_cast<int32_t>(in.u32());
  for (float& f : r.water) f = bitsFloat(in.u32());
  r.frames = in.u32();
  // Each seed is 4 bytes, so no count larger than the rest of the file can reach reserve.
  const uint32_t seeds = in.count(4);
  r.seeds.reserve(seeds);
  for (uint32_t i = 0; i < seeds; ++i) r.seeds.push_back(in.u32());
  // An event takes at least 3 bytes: one varint byte and two single bytes.
  const uint32_t events = in.count(3);
  r.events.reserve(events);
  for (uint32_t i = 0; i < events && !in.truncated; ++i) {
    ReplayEvent e;
    const uint64_t frame = in.varint();
    // An out-of-range frame becomes 0, which validValues refuses, so the value never has to be
    // narrowed.
    e.frame = frame > kReplayMaxFrames + 1 ? 0 : static_cast<uint32_t>(frame);
    e.kind = static_cast<ReplayEventKind>(in.u8());
    e.value = in.u8();
    r.events.push_back(e);
  }
  bool wideRun = false;
  for (std::vector<ReplayRun>& runs : r.runs) {
    // Every run needs at least one varint byte, which caps n at the bytes left.
    const uint32_t n = in.count(1);
    runs.reserve(n);
    for (uint32_t i = 0; i < n && !in.truncated; ++i) {
      const uint64_t v = in.varint();
      ReplayRun run;
      // Bits above the known inputs are dropped, so a run's input never carries unknown controls.
      run.input.bits = static_cast<uint16_t>(v & BoardInput::kAllBits);
      const uint64_t frames = v >> kInputBits;
      // A run too long to be real is noted here and reported later as bad values.
      wideRun = wideRun || frames > kReplayMaxFrames;
      run.frames = static_cast<uint32_t>(frames > kReplayMaxFrames ? 0 : frames);
      runs.push_back(run);
    }
  }
  if (r.version >= 2) r.endTime = in.varint();
  bool wideLevel = false;
  if (r.version >= 3) {
    r.resultKnown = true;
    r.roundWins[0] = in.u8();
    r.roundWins[1] = in.u8();
    const uint64_t level = in.varint();
    // A level of 0 or above 99 is stored as 1 but flagged, so the file is still refused.
    wideLevel = level == 0 || level > static_cast<uint64_t>(kReplayMaxLevel);
    r.lastLevel = static_cast<int32_t>(wideLevel ? 1 : level);
  }
  bool wideTakeover = false;
  if (r.version >= 4) {
    const uint64_t count = in.varCount(3);
    for (uint64_t i = 0; i < count && !in.truncated; ++i) {
      ReplayTakeover t;
      const uint64_t frame = in.varint();
      t.side = in.u8();
      const uint64_t level = in.varint();
      // Takeover fields are clamped for storage, but any clamping is noted so decoding ends in
      // badValues.
      wideTakeover = wideTakeover || frame > kReplayMaxFrames + 1 || level > static_cast<uint64_t>(kLastOpponent);
      t.frame = static_cast<uint32_t>(std::min<uint64_t>(frame, kReplayMaxFrames + 1));
      t.level = static_cast<int32_t>(std::min<uint64_t>(level, kLastOpponent));
      r.takeovers.push_back(t);
    }
  }
  // The body is everything consumed so far, which is exactly what the stored CRC covers.
  const size_t body = size - in.left();
  const uint32_t stored = in.u32();
  if (in.truncated) return ReplayError::truncated;
  // Trailing bytes after the CRC count as damage, as does a mismatch.
  if (in.left() != 0 || stored != crc32Of(data, body)) return ReplayError::checksum;
  // The build is compared only after the checksum passes, so a damaged id is reported as damage.
  if (r.buildId != buildId) return ReplayError::otherBuild;
  // Value faults come last, after the file is known whole, intact and from this build.
  if (wideRun || wideLevel || wideTakeover || in.overlong || !validValues(r)) return ReplayError::badValues;
  return ReplayError::none;
}

std::string replayErrorText(ReplayError error, const Replay& r) {
  switch (error) {
    case ReplayError::none:
      return "";
    case ReplayError::notReplay:
      return "not a replay file";
    case ReplayError::version:
      return "replay of format version " + std::to_string(r.version) + "; this game reads versions 1 to " +
             std::to_string(kReplayVersion);
    case ReplayError::truncated:
      return "the replay file is truncated";
    case ReplayError::checksum:
      return "the replay file is damaged (checksum mismatch)";
    case ReplayError::otherBuild:
    {
      std::string id = r.buildId;
      for (char& c : id)
        if (c < 0x20 || c > 0x7e) c = '?';
      return "replay recorded under other rules (rules " + id + "; this game plays rules " + rulesVersion() + ")";
    }
    case ReplayError::badValues:
      return "the replay file holds values no match can have";
  }
  return "";
}
