#include "engine/OggReader.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int kScratchBytes = 16384;

// Owns one decoding stream; closes it on the way out.
class VorbisStream {
 public:
  explicit VorbisStream(const char* path) { open_ = ov_fopen(path, &file_) == 0; }
  ~VorbisStream() {
    if (open_) ov_clear(&file_);
  }
  VorbisStream(const VorbisStream&) = delete;
  VorbisStream& operator=(const VorbisStream&) = delete;

  bool IsOpen() const { return open_; }
  OggVorbis_File* File() { return &file_; }
  // Signed 16-bit little-endian; 0 at the end, negative on an error.
  long Read(char* into, int bytes) {
    int section = 0;
    return ov_read(&file_, into, bytes, 0, 2, 1, &section);
  }

 private:
  OggVorbis_File file_{};
  bool open_ = false;
};

}  // namespace

bool ReadOggFile(const char* path, PcmSound* out) {
  // First pass: only the length, never past the longest sound we take.
  size_t total = 0;
  {
    VorbisStream stream(path);
    if (!stream.IsOpen()) return false;
    const vorbis_info* info = ov_info(stream.File(), -1);
    if (!info || info->channels < 1 || info->channels > 2 || !SoundRateAccepted(info->rate)) return false;
    const size_t maxBytes = MaxSoundFrames(static_cast<int>(info->rate)) * 2 * info->channels;
    std::vector<char> scratch(kScratchBytes);
    for (;;) {
      const long got = stream.Read(scratch.data(), kScratchBytes);
      if (got <= 0) break;
      total += static_cast<size_t>(got);
      if (total > maxBytes) return false;
    }
  }
  if (total == 0) return false;

  // Second pass: the samples, never past the length found above.
  VorbisStream stream(path);
  if (!stream.IsOpen()) return false;
  const vorbis_info* info = ov_info(stream.File(), -1);
  if (!info || info->channels < 1 || info->channels > 2 || !SoundRateAccepted(info->rate)) return false;
  std::vector<char> pcm(total);
  size_t filled = 0;
  while (filled < total) {
    const int want = static_cast<int>(std::min<size_t>(total - filled, kScratchBytes));
    const long got = stream.Read(pcm.data() + filled, want);
    if (got <= 0) break;
    filled += static_cast<size_t>(got);
  }
  // The buffer keeps the first pass's length; anything the second pass did
  // not deliver stays silent.
  const size_t frames = total / (2 * info->channels);
  if (filled == 0 || frames == 0) return false;
  out->channels = info->channels;
  out->rate = static_cast<int>(info->rate);
  out->samples.resize(frames * info->channels);
  std::memcpy(out->samples.data(), pcm.data(), std::min(filled, out->samples.size() * sizeof(int16_t)));
  return true;
}
