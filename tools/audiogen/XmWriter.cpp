/*
 * Serialises a Module into little-endian XM bytes in file order: the fixed header with its
 * 256-entry order table, each pattern's packed cells, then each instrument with its sample headers
 * and delta-coded 16-bit data. writeXm checks the module as a whole and each writer checks its own
 * part, and a failure clears the output, so callers get a complete file or nothing. saveXm writes
 * a file only after writeXm succeeds. Sample::tune turns a sample rate into XM's relative note and
 * finetune.
 */
#include "tools/audiogen/XmWriter.h"

#include <cmath>
#include <cstdio>
#include <memory>

namespace xm {
namespace {

// 4 bytes of this size field, 16 bytes of counts and flags, and 256 order bytes make 276.
constexpr std::uint32_t kHeaderSize = 276;           // from offset 60 up to the end of the order table
// Fields up to fadeout take 241 bytes; writeInstrument pads with 22 zeros to reach 263.
constexpr std::uint32_t kInstrumentHeaderSize = 263; // with samples
constexpr std::uint32_t kSampleHeaderSize = 40;
constexpr int kMaxSamples = 16;

class ByteWriter {
public:
  explicit ByteWriter(std::vector<std::uint8_t>& bytes) : out(bytes) {}
  void u8(unsigned v) { out.push_back(static_cast<std::uint8_t>(v & 0xFF)); }
  void u16(unsigned v) { u8(v); u8(v >> 8); }
  void u32(std::uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); }
  void text(const std::string& s, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i) u8(i < s.size() ? static_cast<unsigned char>(s[i]) : 0);
  }
  void zeros(std::size_t n) { out.insert(out.end(), n, 0); }
  std::size_t size() const { return out.size(); }
  // Overwrites two bytes already written, to fill in a size once the data after it is known; `at`
  // must be inside the buffer.
  void patch16(std::size_t at, unsigned v) {
    out[at] = static_cast<std::uint8_t>(v & 0xFF);
    out[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
  }

private:
  std::vector<std::uint8_t>& out;
};

// Packed cell: a flag byte says which of the five fields follow.
void writeCell(ByteWriter& w, const Cell& c) {
  // Bit 7 marks a packed cell and bits 0..4 flag note, instrument, volume, effect and param; zero
  // fields are left out, so an empty cell is the single byte 0x80.
  unsigned flags = 0x80;
  if (c.note) flags |= 0x01;
  if (c.instrument) flags |= 0x02;
  if (c.volume) flags |= 0x04;
  if (c.effect) flags |= 0x08;
  if (c.param) flags |= 0x10;
  // Unpacked, the note byte comes first with bit 7 clear and the five bytes follow with no flag: 5
  // bytes instead of 6.
  if (flags == 0x9F) {
    w.u8(c.note);  // all five present: the unpacked form is shorter
  } else {
    w.u8(flags);
    if (c.note) w.u8(c.note);
  }
  if (c.instrument) w.u8(c.instrument);
  if (c.volume) w.u8(c.volume);
  if (c.effect) w.u8(c.effect);
  if (c.param) w.u8(c.param);
}

bool writePattern(ByteWriter& w, const Pattern& p) {
  // The pattern header length counts itself: 4 + packing type 1 + rows 2 + packed size 2.
  w.u32(9);
  w.u8(0);
  w.u16(static_cast<unsigned>(p.rows()));
  const std::size_t sizeAt = w.size();
  // Placeholder, patched once the packed size is known.
  w.u16(0);
  const std::size_t start = w.size();
  for (int row = 0; row < p.rows(); ++row)
    for (int ch = 0; ch < p.channels(); ++ch) writeCell(w, p.at(row, ch));
  const std::size_t packed = w.size() - start;
  // The size field is 16 bits, so a pattern packing to more than 65535 bytes fails.
  if (packed > 0xFFFF) return false;
  w.patch16(sizeAt, static_cast<unsigned>(packed));
  return true;
}

bool validEnvelope(const Envelope& e) {
  const int n = static_cast<int>(e.points.size());
  if (n > kMaxEnvelopePoints) return false;
  // Ticks must rise strictly from point to point.
  for (int i = 1; i < n; ++i)
    if (e.points[i].tick <= e.points[i - 1].tick) return false;
  for (const EnvelopePoint& p : e.points)
    if (p.value > 64) return false;
  // An index of −1 passes since it is below n; on an empty envelope any non-negative index fails.
  return e.sustain < n && e.loopStart < n && e.loopEnd < n && e.loopStart <= e.loopEnd;
}

void writeEnvelopePoints(ByteWriter& w, const Envelope& e) {
  // All 12 point slots are written, unused ones as zeros, because the header has fixed room for
  // them.
  for (int i = 0; i < kMaxEnvelopePoints; ++i) {
    if (i < static_cast<int>(e.points.size())) {
      w.u16(e.points[i].tick);
      w.u16(e.points[i].value);
    } else {
      w.u32(0);
    }
  }
}

unsigned envelopeFlags(const Envelope& e) {
  // Bit 0 enables the envelope, bit 1 sustain, bit 2 loop; an envelope without points is off
  // whatever its indexes.
  if (e.points.empty()) return 0;
  unsigned flags = 1;
  if (e.sustain >= 0) flags |= 2;
  if (e.loopStart >= 0) flags |= 4;
  return flags;
}

// −1 is written as 0; the flag bits decide whether the index is used.
unsigned pointOrZero(int index) { return index >= 0 ? static_cast<unsigned>(index) : 0; }

bool writeInstrument(ByteWriter& w, const Instrument& ins) {
  const int sampleCount = static_cast<int>(ins.samples.size());
  // Every check runs before any byte is written.
  if (sampleCount > kMaxSamples) return false;
  if (!ins.keymap.empty() && ins.keymap.size() != 96) return false;
  if (!validEnvelope(ins.volumeEnvelope) || !validEnvelope(ins.panningEnvelope)) return false;
  for (const Sample& s : ins.samples) {
    if (s.volume > 64) return false;
    // Loop bounds are in frames and must lie inside the data; a looped sample needs a non-zero
    // length.
    if (s.loop != LoopType::None &&
        (s.loopLength == 0 || s.loopStart + s.loopLength > s.data.size()))
      return false;
  }
  // Each keymap entry must name an existing sample, so with no samples any non-empty keymap fails.
  for (std::uint8_t k : ins.keymap)
    if (k >= sampleCount) return false;

  const std::size_t start = w.size();
  // An instrument without samples has the short 29-byte header, ending after the sample count.
  w.u32(sampleCount > 0 ? kInstrumentHeaderSize : 29);
  w.text(ins.name, 22);
  w.u8(0);
  w.u16(static_cast<unsigned>(sampleCount));
  if (sampleCount == 0) return true;

  w.u32(kSampleHeaderSize);
  for (int i = 0; i < 96; ++i) w.u8(ins.keymap.empty() ? 0 : ins.keymap[i]);
  writeEnvelopePoints(w, ins.volumeEnvelope);
  writeEnvelopePoints(w, ins.panningEnvelope);
  w.u8(static_cast<unsigned>(ins.volumeEnvelope.points.size()));
  w.u8(static_cast<unsigned>(ins.panningEnvelope.points.size()));
  w.u8(pointOrZero(ins.volumeEnvelope.sustain));
  w.u8(pointOrZero(ins.volumeEnvelope.loopStart));
  w.u8(pointOrZero(ins.volumeEnvelope.loopEnd));
  w.u8(pointOrZero(ins.panningEnvelope.sustain));
  w.u8(pointOrZero(ins.panningEnvelope.loopStart));
  w.u8(pointOrZero(ins.panningEnvelope.loopEnd));
  w.u8(envelopeFlags(ins.volumeEnvelope));
  w.u8(envelopeFlags(ins.panningEnvelope));
  w.u8(ins.vibratoType);
  w.u8(ins.vibratoSweep);
  w.u8(ins.vibratoDepth);
  w.u8(ins.vibratoRate);
  w.u16(ins.fadeout);
  w.zeros(kInstrumentHeaderSize - (w.size() - start));

  for (const Sample& s : ins.samples) {
    const bool looped = s.loop != LoopType::None;
    // XM lengths and loop points are in bytes, so 16-bit frame counts are doubled.
    w.u32(static_cast<std::uint32_t>(s.data.size() * 2));
    w.u32(looped ? s.loopStart * 2 : 0);
    w.u32(looped ? s.loopLength * 2 : 0);
    w.u8(s.volume);
    w.u8(static_cast<std::uint8_t>(s.finetune));
    // Loop type in bits 0..1, bit 4 marks 16-bit data.
    w.u8(static_cast<unsigned>(s.loop) | 0x10);  // 16-bit
    w.u8(s.panning);
    w.u8(static_cast<std::uint8_t>(s.relativeNote));
    w.u8(0);
    w.text(s.name, 22);
  }
  // Sample data is stored as differences between neighbours.
  for (const Sample& s : ins.samples) {
    // The delta chain restarts at 0 for each sample.
    std::int16_t previous = 0;
    for (std::int16_t v : s.data) {
      // Unsigned 16-bit arithmetic wraps instead of overflowing: from 30000 to −30000 the stored
      // delta is 5536, which added back to 30000 wraps to −30000.
      w.u16(static_cast<std::uint16_t>(static_cast<std::uint16_t>(v) - static_cast<std::uint16_t>(previous)));
      previous = v;
    }
  }
  return true;
}

bool validModule(const Module& m) {
  if (m.channels < 1 || m.channels > kMaxChannels) return false;
  if (m.orders.empty() || m.orders.size() > kMaxOrders) return false;
  // Order entries are 8-bit pattern indexes, hence at most 256 patterns.
  if (m.patterns.empty() || m.patterns.size() > 256 || m.instruments.size() > 128) return false;
  // The restart position must name an existing order.
  if (m.restartPosition < 0 || m.restartPosition >= static_cast<int>(m.orders.size())) return false;
  if (m.speed < 1 || m.speed > 31 || m.tempo < 32 || m.tempo > 255) return false;
  for (std::uint8_t o : m.orders)
    if (o >= m.patterns.size()) return false;
  for (const Pattern& p : m.patterns)
    if (p.channels() != m.channels || p.rows() < 1 || p.rows() > kMaxRows) return false;
  return true;
}

}  // namespace

// Non-positive rows or channels give no cells, so at() must not be called on such a pattern.
Pattern::Pattern(int rows, int channels)
    : rowCount(rows), channelCount(channels),
      cells(static_cast<std::size_t>(rows > 0 && channels > 0 ? rows * channels : 0)) {}

void Sample::tune(double sampleRate, int baseNote) {
  // Semitones from C-4 at 8363 Hz, less baseNote's distance above C-4; 44100 Hz at C-4 gives
  // 12·log2(44100/8363) ≈ 28.79.
  const double semitones = 12.0 * std::log2(sampleRate / 8363.0) - (baseNote - note(4, 0));
  const long total = std::lround(semitones * 128.0);
  // Floor division keeps fine in 0..127: 3684 gives 28 and 100, while −100 gives −1 and 28.
  long rel = total >= 0 ? total / 128 : -((-total + 127) / 128);
  long fine = total - rel * 128;
  relativeNote = static_cast<std::int8_t>(rel);
  finetune = static_cast<std::int8_t>(fine);
}

bool writeXm(const Module& m, std::vector<std::uint8_t>& out) {
  out.clear();
  if (!validModule(m)) return false;
  ByteWriter w(out);
  // The 17-byte ID, 20-byte name, 0x1A byte, 20-byte tracker name and 2-byte version put the
  // header size at offset 60.
  w.text("Extended Module: ", 17);
  w.text(m.name, 20);
  w.u8(0x1A);
  w.text("vessa audiogen", 20);
  w.u16(0x0104);
  w.u32(kHeaderSize);
  w.u16(static_cast<unsigned>(m.orders.size()));
  w.u16(static_cast<unsigned>(m.restartPosition));
  w.u16(static_cast<unsigned>(m.channels));
  w.u16(static_cast<unsigned>(m.patterns.size()));
  w.u16(static_cast<unsigned>(m.instruments.size()));
  // Bit 0 of the flags selects the linear frequency table.
  w.u16(m.linearFrequencies ? 1 : 0);
  w.u16(static_cast<unsigned>(m.speed));
  w.u16(static_cast<unsigned>(m.tempo));
  // Unused order slots are written as zero.
  for (int i = 0; i < kMaxOrders; ++i) w.u8(i < static_cast<int>(m.orders.size()) ? m.orders[i] : 0);

  for (const Pattern& p : m.patterns) {
    if (!writePattern(w, p)) {
      out.clear();
      return false;
    }
  }
  for (const Instrument& ins : m.instruments) {
    if (!writeInstrument(w, ins)) {
      out.clear();
      return false;
    }
  }
  return true;
}

bool saveXm(const Module& module, const std::string& path) {
  std::vector<std::uint8_t> bytes;
  if (!writeXm(module, bytes)) return false;
  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, Closer> file(std::fopen(path.c_str(), "wb"));
  if (!file) return false;
  // Success requires every byte to be written.
  return std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
}

}  // namespace xm
