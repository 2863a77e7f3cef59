/*
 * Encodes a buffer as a one-channel VBR Vorbis stream in an Ogg file. saveVorbis drives Encoder in
 * a fixed order: open sets up analysis state and the Ogg stream, writeHeaders puts the three
 * header packets on their own pages, feed runs per 1024-sample chunk, and a final feed with count
 * 0 ends the stream so the last pages are written. The ready flags let the destructor clear only
 * what open managed to set up.
 */
#include "tools/audiogen/VorbisFile.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include <vorbis/vorbisenc.h>

namespace audiogen {
namespace {

constexpr int kSerialNumber = 0x56657373;
// VBR quality on libvorbis's −0.1..1 scale.
constexpr float kQuality = 0.5f;
// Samples handed to libvorbis per feed; the last chunk may be shorter.
constexpr int kChunk = 1024;

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Owns the libvorbis and libogg encoder state.
class Encoder {
public:
  Encoder() {
    vorbis_info_init(&info);
    vorbis_comment_init(&comment);
  }
  ~Encoder() {
    if (streamReady) ogg_stream_clear(&stream);
    if (blockReady) vorbis_block_clear(&block);
    if (dspReady) vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
  }
  // Each flag is set only after its step succeeds, so a failure midway leaves the later flags
  // false for the destructor.
  bool open(int rate) {
    if (vorbis_encode_init_vbr(&info, 1, rate, kQuality) != 0) return false;
    if (vorbis_analysis_init(&dsp, &info) != 0) return false;
    dspReady = true;
    if (vorbis_block_init(&dsp, &block) != 0) return false;
    blockReady = true;
    if (ogg_stream_init(&stream, kSerialNumber) != 0) return false;
    streamReady = true;
    return true;
  }
  bool writeHeaders(std::FILE* f) {
    ogg_packet id, comm, code;
    vorbis_comment_add_tag(&comment, "TITLE", "Vessa");
    // libvorbis builds the identification, comment and codebook packets; the comment holds only
    // the title tag.
    if (vorbis_analysis_headerout(&dsp, &comment, &id, &comm, &code) != 0) return false;
    ogg_stream_packetin(&stream, &id);
    ogg_stream_packetin(&stream, &comm);
    ogg_stream_packetin(&stream, &code);
    ogg_page page;
    // Flushing forces the headers onto pages of their own before any audio page.
    while (ogg_stream_flush(&stream, &page) != 0)
      if (!writePage(f, page)) return false;
    return true;
  }
  // Feeds `count` samples (0 ends the stream) and writes every finished page.
  bool feed(std::FILE* f, const float* samples, int count) {
    if (count > 0) {
      float** buffer = vorbis_analysis_buffer(&dsp, count);
      // Only channel 0 is filled, matching the one channel open asks for.
      for (int i = 0; i < count; ++i) buffer[0][i] = samples[i];
    }
    // A count of 0 marks end of input, so the loops below drain the remaining blocks and the
    // end-of-stream page.
    vorbis_analysis_wrote(&dsp, count);
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
        ogg_stream_packetin(&stream, &packet);
        ogg_page page;
        // pageout returns only full pages until end of stream is marked, after which the last
        // partial page comes out.
        while (ogg_stream_pageout(&stream, &page) != 0)
          if (!writePage(f, page)) return false;
      }
    }
    return true;
  }

private:
  static bool writePage(std::FILE* f, const ogg_page& page) {
    // A short write of either header or body counts as failure.
    return std::fwrite(page.header, 1, static_cast<std::size_t>(page.header_len), f) ==
               static_cast<std::size_t>(page.header_len) &&
           std::fwrite(page.body, 1, static_cast<std::size_t>(page.body_len), f) ==
               static_cast<std::size_t>(page.body_len);
  }

  vorbis_info info{};
  vorbis_comment comment{};
  vorbis_dsp_state dsp{};
  vorbis_block block{};
  ogg_stream_state stream{};
  bool dspReady = false;
  bool blockReady = false;
  bool streamReady = false;
};

}  // namespace

bool saveVorbis(const Buffer& samples, int rate, const std::string& path) {
  Encoder encoder;
  if (!encoder.open(rate)) return false;
  File f(std::fopen(path.c_str(), "wb"));
  // A failed open of the file or a failed header write returns false; the File closer closes any
  // opened handle.
  if (!f || !encoder.writeHeaders(f.get())) return false;
  for (std::size_t i = 0; i < samples.size(); i += kChunk) {
    const int count = static_cast<int>(std::min<std::size_t>(kChunk, samples.size() - i));
    if (!encoder.feed(f.get(), samples.data() + i, count)) return false;
  }
  // The end-of-stream feed; an empty buffer still gets headers and this final page.
  return encoder.feed(f.get(), nullptr, 0);
}

}  // namespace audiogen
