/*
 * Decodes PCM WAV bytes into a PcmSound of 16-bit samples. ReadWavFile loads a whole file no
 * larger than kMaxSoundFileBytes and hands its bytes to ReadWav. ReadWav finds its tags by
 * scanning, checks the format record through FormatTag, then converts only the data the bytes
 * really hold.
 */
#include "engine/WavReader.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr size_t kPcmRecordSize = 16;
constexpr size_t kExtensibleRecordSize = 40;

// Little-endian reads, as WAV stores its fields.
uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// The format record at `at`: its tag, or for an extensible record the tag of
// its sub-format. Zero when the record does not fit in the bytes.
uint16_t FormatTag(const uint8_t* bytes, size_t size, size_t at) {
  if (at > size || size - at < kPcmRecordSize) return 0;
  const uint16_t tag = ReadU16(bytes + at);
  if (tag != kFormatExtensible) return tag;
  // An extensible record needs all 40 bytes and an extension size of at least 22; the first two
  // bytes of its sub-format then give the real tag.
  if (size - at < kExtensibleRecordSize || ReadU16(bytes + at + 16) < 22) return 0;
  return ReadU16(bytes + at + 24);
}

}  // namespace

bool ReadWav(const uint8_t* bytes, size_t size, PcmSound* out) {
  size_t format = 0;
  bool haveFormat = false;
  size_t dataTag = 0;
  bool haveData = false;
  // The scan moves one byte at a time: only the first "fmt " counts, and the first "data" stops
  // it, so a "fmt " after the data is never found and the file is refused. format skips the tag
  // and its 4-byte size field.
  for (size_t i = 0; i + 4 <= size; ++i) {
    if (!haveFormat && std::memcmp(bytes + i, "fmt ", 4) == 0) {
      format = i + 8;
      haveFormat = true;
    } else if (std::memcmp(bytes + i, "data", 4) == 0) {
      dataTag = i;
      haveData = true;
      break;
    }
  }
  if (!haveData || !haveFormat) return false;
  if (FormatTag(bytes, size, format) != kFormatPcm) return false;
  // FormatTag has already checked that 16 bytes fit at format, so these reads stay inside the
  // bytes.
  const uint16_t channels = ReadU16(bytes + format + 2);
  const uint32_t rate = ReadU32(bytes + format + 4);
  const uint16_t bits = ReadU16(bytes + format + 14);
  if (channels < 1 || channels > 2 || (bits != 8 && bits != 16)) return false;
  if (!SoundRateAccepted(rate)) return false;
  if (size - dataTag < 8) return false;

  // The size the file claims, cut to the bytes it really holds.
  const size_t start = dataTag + 8;
  size_t pcmSize = ReadU32(bytes + dataTag + 4);
  if (pcmSize > size - start) pcmSize = size - start;
  // Example: stereo 16-bit gives 4-byte frames, so a 1002-byte data chunk gives 250 frames and 500
  // samples, and the last 2 bytes are dropped.
  const size_t frameBytes = channels * (bits / 8);
  const size_t frames = pcmSize / frameBytes;
  if (frames == 0 || frames > MaxSoundFrames(static_cast<int>(rate))) return false;

  out->channels = channels;
  out->rate = static_cast<int>(rate);
  out->samples.resize(frames * channels);
  const uint8_t* pcm = bytes + start;
  if (bits == 8) {
    for (size_t i = 0; i < out->samples.size(); ++i) {
      // Unsigned 8-bit samples are centred and scaled: 0 becomes -32768, 128 becomes 0 and 255
      // becomes 32512.
      out->samples[i] = static_cast<int16_t>((pcm[i] - 128) * 256);
    }
  } else {
    for (size_t i = 0; i < out->samples.size(); ++i) {
      out->samples[i] = static_cast<int16_t>(ReadU16(pcm + 2 * i));
    }
  }
  return true;
}

bool ReadWavFile(const char* path, PcmSound* out) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path, "rb"), &std::fclose);
  if (!file) return false;
  if (std::fseek(file.get(), 0, SEEK_END) != 0) return false;
  const long size = std::ftell(file.get());
  if (size <= 0 || size > kMaxSoundFileBytes || std::fseek(file.get(), 0, SEEK_SET) != 0) return false;
  std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[size]);
  if (!bytes) return false;
  if (std::fread(bytes.get(), 1, size, file.get()) != static_cast<size_t>(size)) return false;
  return ReadWav(bytes.get(), static_cast<size_t>(size), out);
}
