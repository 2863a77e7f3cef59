#pragma once
// Writes FastTracker 2 extended modules (.xm, version 1.04) from plain data:
// an order list, patterns of cells, and instruments holding 16-bit samples
// with envelopes. Used by the music generator and by tests that need small
// hand-made modules.
#include <cstdint>
#include <string>
#include <vector>

namespace xm {

constexpr std::uint8_t kNoNote = 0;
constexpr std::uint8_t kKeyOff = 97;   // notes 1..96 are C-0..B-7
constexpr int kMaxChannels = 32;
constexpr int kMaxRows = 256;
constexpr int kMaxOrders = 256;
constexpr int kMaxEnvelopePoints = 12;

// Effect numbers of the effect column (the letters are 10 + index).
enum Effect : std::uint8_t {
  kArpeggio = 0x0, kPortaUp = 0x1, kPortaDown = 0x2, kTonePorta = 0x3,
  kVibrato = 0x4, kSetPanning = 0x8, kVolumeSlide = 0xA, kPositionJump = 0xB, kSetVolume = 0xC,
  kPatternBreak = 0xD, kExtended = 0xE, kSetSpeed = 0xF, kSetGlobalVolume = 0x10,
};

// Note number of a pitch given as octave and semitone (0 = C): note(4, 0) is C-4.
constexpr std::uint8_t note(int octave, int semitone) {
  return static_cast<std::uint8_t>(octave * 12 + semitone + 1);
}

// Volume column byte that sets the volume 0..64.
constexpr std::uint8_t volume(int v) { return static_cast<std::uint8_t>(0x10 + v); }

struct Cell {
  std::uint8_t note = kNoNote;
  std::uint8_t instrument = 0;  // 1-based; 0 keeps the channel's instrument
  std::uint8_t volume = 0;      // volume column byte; 0 is empty
  std::uint8_t effect = 0;
  std::uint8_t param = 0;
  bool empty() const { return note == 0 && instrument == 0 && volume == 0 && effect == 0 && param == 0; }
};

class Pattern {
public:
  Pattern(int rows, int channels);
  int rows() const { return rowCount; }
  int channels() const { return channelCount; }
  Cell& at(int row, int channel) { return cells[static_cast<std::size_t>(row * channelCount + channel)]; }
  const Cell& at(int row, int channel) const {
    return cells[static_cast<std::size_t>(row * channelCount + channel)];
  }

private:
  int rowCount;
  int channelCount;
  std::vector<Cell> cells;
};

struct EnvelopePoint {
  std::uint16_t tick;
  std::uint16_t value;  // 0..64
};

struct Envelope {
  std::vector<EnvelopePoint> points;  // empty: envelope off
  int sustain = -1;                   // point index, -1 for none
  int loopStart = -1;
  int loopEnd = -1;
};

enum class LoopType : std::uint8_t { None = 0, Forward = 1, PingPong = 2 };

struct Sample {
  std::string name;
  std::vector<std::int16_t> data;
  LoopType loop = LoopType::None;
  std::uint32_t loopStart = 0;   // in sample frames
  std::uint32_t loopLength = 0;  // in sample frames
  std::uint8_t volume = 64;
  std::int8_t finetune = 0;      // 1/128 semitone
  std::uint8_t panning = 128;
  std::int8_t relativeNote = 0;

  // Sets relativeNote and finetune so that `baseNote` plays the data at
  // `sampleRate` frames per second (the linear frequency table's C-4 plays
  // at 8363 Hz).
  void tune(double sampleRate, int baseNote);
};

struct Instrument {
  std::string name;
  std::vector<Sample> samples;       // up to 16
  std::vector<std::uint8_t> keymap;  // 96 sample indexes, empty: every note plays sample 0
  Envelope volumeEnvelope;
  Envelope panningEnvelope;
  std::uint16_t fadeout = 0;
  std::uint8_t vibratoType = 0;
  std::uint8_t vibratoSweep = 0;
  std::uint8_t vibratoDepth = 0;
  std::uint8_t vibratoRate = 0;
};

struct Module {
  std::string name;
  int channels = 8;
  int restartPosition = 0;
  int speed = 6;   // ticks per row
  int tempo = 125; // BPM
  bool linearFrequencies = true;
  std::vector<std::uint8_t> orders;  // pattern index per order
  std::vector<Pattern> patterns;
  std::vector<Instrument> instruments;  // instrument 1 is instruments[0]
};

// Serialises the module. Returns false (and leaves `out` empty) when the
// module cannot be written as XM: no orders, too many orders, channels or
// rows, an order naming a missing pattern, or a pattern whose channel count
// differs from the module's.
bool writeXm(const Module& module, std::vector<std::uint8_t>& out);

// writeXm and store the bytes at `path`.
bool saveXm(const Module& module, const std::string& path);

}  // namespace xm
