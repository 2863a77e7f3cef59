// Sounds and modules the audio tests make for themselves.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

void WriteBytes(const std::string& path, const Bytes& bytes);

// A canonical RIFF/WAVE file around `pcm`: format tag 1 and a "data" chunk
// that claims `claimedSize` bytes (the real size when negative).
Bytes MakeWav(int channels, int rate, int bits, const Bytes& pcm, long claimedSize = -1);
// Little-endian 16-bit samples as bytes.
Bytes Pcm16(const std::vector<int16_t>& samples);
// `frames` frames of a sine of `hertz` at `rate`, the same on every channel.
std::vector<int16_t> Sine(int channels, int rate, double hertz, int frames, double amplitude);

// An Ogg Vorbis file of the samples (no frames: a stream with no audio).
Bytes MakeOgg(int channels, int rate, const std::vector<int16_t>& samples);

// One cell of a module pattern; note 0 is empty, 49 is C-4.
struct ModuleCell {
  uint8_t note = 0;
  uint8_t instrument = 0;
};
// rows × channels cells.
using ModulePattern = std::vector<std::vector<ModuleCell>>;

// A FastTracker 2 module with one looped 16-bit sine instrument, written
// by the music generator's XM writer.
Bytes MakeXm(int channels, const std::vector<ModulePattern>& patterns,
             const std::vector<uint8_t>& orders);
// A four-channel "M.K." module with one looped 8-bit instrument; a cell's
// note is a period (428 is C-3), 0 for none.
Bytes MakeMod(const std::vector<uint8_t>& orders, const std::vector<ModulePattern>& patterns);

// Patterns the music tests use: 64 rows, silent or with a note on row 0 in
// every channel.
ModulePattern SilentPattern(int channels);
ModulePattern NotePattern(int channels, uint8_t note);
