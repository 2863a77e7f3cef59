/*
 * Builds the sounds and modules the audio tests use: RIFF/WAVE bytes from 16-bit samples, Ogg
 * Vorbis encoded with libvorbis, and XM and four-channel M.K. modules with one looped instrument
 * each. Little-endian byte writers build the WAV header, Sine output goes through Pcm16 or
 * MakeOgg, and SilentPattern and NotePattern produce the patterns MakeXm and MakeMod take.
 * WriteBytes stores any result and aborts when the file cannot be opened.
 */
#include "tests/audio/SoundFiles.h"

#include <vorbis/vorbisenc.h>

#include "tools/audiogen/XmWriter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Keeps only the low 16 bits, low byte first: 0x1234 becomes 34 12.
void Put16(Bytes& b, unsigned v) {
  b.push_back(v & 0xFF);
  b.push_back((v >> 8) & 0xFF);
}
// Low half first, so 0x00010203 becomes 03 02 01 00.
void Put32(Bytes& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
// Always writes exactly `width` bytes: the text is cut or zero-padded, so "M.K." at width 4 gets
// no terminator.
void PutText(Bytes& b, const char* text, size_t width) {
  const size_t n = std::strlen(text);
  for (size_t i = 0; i < width; ++i) b.push_back(i < n ? static_cast<uint8_t>(text[i]) : 0);
}

}  // namespace

void WriteBytes(const std::string& path, const Bytes& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// The RIFF size is always 36 plus the real pcm size; only the data chunk's size field follows
// `claimedSize`.
Bytes MakeWav(int channels, int rate, int bits, const Bytes& pcm, long claimedSize) {
  Bytes b;
  PutText(b, "RIFF", 4);
  Put32(b, static_cast<uint32_t>(36 + pcm.size()));
  PutText(b, "WAVE", 4);
  PutText(b, "fmt ", 4);
  Put32(b, 16);
  Put16(b, 1);
  Put16(b, channels);
  Put32(b, rate);
  // Byte rate, then block align: stereo 16-bit at 44100 Hz gives 176400 and 4.
  Put32(b, rate * channels * bits / 8);
  Put16(b, channels * bits / 8);
  Put16(b, bits);
  PutText(b, "data", 4);
  Put32(b, claimedSize < 0 ? static_cast<uint32_t>(pcm.size()) : static_cast<uint32_t>(claimedSize));
  b.insert(b.end(), pcm.begin(), pcm.end());
  return b;
}

Bytes Pcm16(const std::vector<int16_t>& samples) {
  Bytes b;
  // The cast keeps the two's-complement bits, so -1 is written as FF FF.
  for (int16_t s : samples) Put16(b, static_cast<uint16_t>(s));
  return b;
}

std::vector<int16_t> Sine(int channels, int rate, double hertz, int frames, double amplitude) {
  std::vector<int16_t> out;
  for (int i = 0; i < frames; ++i) {
    // Phase comes from the frame index, so at 44100 Hz a 441 Hz sine repeats every 100 frames.
    const auto s = static_cast<int16_t>(std::lround(amplitude * std::sin(2 * M_PI * hertz * i / rate)));
    for (int c = 0; c < channels; ++c) out.push_back(s);
  }
  return out;
}

Bytes MakeOgg(int channels, int rate, const std::vector<int16_t>& samples) {
  Bytes out;
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, channels, rate, 0.4f) != 0) std::abort();
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block vb;
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 1);
  auto putPage = [&out](const ogg_page& og) {
    out.insert(out.end(), og.header, og.header + og.header_len);
    out.insert(out.end(), og.body, og.body + og.body_len);
  };
  ogg_packet header, comments, codebooks;
  // The three Vorbis header packets are flushed onto their own pages before any audio page.
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &codebooks);
  ogg_page og;
  while (ogg_stream_flush(&os, &og) != 0) putPage(og);

  // Integer division drops a trailing partial frame.
  const size_t frames = samples.size() / channels;
  size_t done = 0;
  bool ended = false;
  while (!ended) {
    const size_t chunk = std::min<size_t>(1024, frames - done);
    if (chunk == 0) {
      // Writing zero frames marks the end of the input, so the block loop below drains what the
      // encoder still holds and the last page carries end-of-stream.
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(chunk));
      for (size_t i = 0; i < chunk; ++i) {
        // Divides by 32768 so samples land in [-1, 1).
        for (int c = 0; c < channels; ++c) buffer[c][i] = samples[(done + i) * channels + c] / 32768.0f;
      }
      vorbis_analysis_wrote(&vd, static_cast<int>(chunk));
      done += chunk;
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &og) != 0) {
          putPage(og);
          if (ogg_page_eos(&og)) ended = true;
        }
      }
    }
    // If no end-of-stream page has come out yet, a flush pushes out the remaining pages and ends
    // the loop.
    if (chunk == 0 && !ended) {
      while (ogg_stream_flush(&os, &og) != 0) putPage(og);
      ended = true;
    }
  }
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

Bytes MakeXm(int channels, const std::vector<ModulePattern>& patterns,
             const std::vector<uint8_t>& orders) {
  xm::Module module;
  module.name = "vessa test";
  module.channels = channels;
  module.orders = orders;
  for (const ModulePattern& cells : patterns) {
    xm::Pattern pattern(static_cast<int>(cells.size()), channels);
    for (size_t r = 0; r < cells.size(); ++r) {
      // Cells past `channels` are dropped; shorter rows leave the remaining cells empty.
      for (int c = 0; c < channels && c < static_cast<int>(cells[r].size()); ++c) {
        pattern.at(static_cast<int>(r), c).note = cells[r][c].note;
        pattern.at(static_cast<int>(r), c).instrument = cells[r][c].instrument;
      }
    }
    module.patterns.push_back(pattern);
  }
  xm::Sample sine;
  sine.name = "sine";
  constexpr int kSampleFrames = 64;
  for (int i = 0; i < kSampleFrames; ++i) {
    // One 64-frame cycle at amplitude 20000, looped forward over its whole length.
    sine.data.push_back(static_cast<int16_t>(std::lround(20000 * std::sin(2 * M_PI * i / kSampleFrames))));
  }
  sine.loop = xm::LoopType::Forward;
  sine.loopLength = kSampleFrames;
  xm::Instrument instrument;
  instrument.name = "sine";
  instrument.samples.push_back(sine);
  module.instruments.push_back(instrument);
  Bytes out;
  if (!xm::writeXm(module, out)) std::abort();
  return out;
}

Bytes MakeMod(const std::vector<uint8_t>& orders, const std::vector<ModulePattern>& patterns) {
  constexpr int kSampleBytes = 64;
  Bytes b;
  PutText(b, "vessa test", 20);
  // 31 sample headers; only the first has data, the rest have length 0 and loop length 1.
  for (int i = 0; i < 31; ++i) {
    PutText(b, i == 0 ? "square" : "", 22);
    const auto bigEndian16 = [&b](unsigned v) {
      b.push_back((v >> 8) & 0xFF);
      b.push_back(v & 0xFF);
    };
    // Lengths count 16-bit words, so 64 bytes is written as 32.
    bigEndian16(i == 0 ? kSampleBytes / 2 : 0);  // length in words
    b.push_back(0);                              // finetune
    b.push_back(i == 0 ? 64 : 0);                // volume
    bigEndian16(0);                              // loop start
    bigEndian16(i == 0 ? kSampleBytes / 2 : 1);  // loop length
  }
  b.push_back(static_cast<uint8_t>(orders.size()));
  b.push_back(127);
  // The order table is always 128 bytes, padded with order 0.
  for (size_t i = 0; i < 128; ++i) b.push_back(i < orders.size() ? orders[i] : 0);
  PutText(b, "M.K.", 4);
  for (const ModulePattern& pattern : patterns) {
    // Each pattern is written as exactly 64 rows by 4 channels, missing cells as empty ones.
    for (size_t r = 0; r < 64; ++r) {
      for (int c = 0; c < 4; ++c) {
        ModuleCell cell;
        if (r < pattern.size() && c < static_cast<int>(pattern[r].size())) cell = pattern[r][c];
        // Any nonzero note plays period 428 with sample 1, so its value beyond being nonzero is
        // ignored; the cell packs to 01 AC 10 00.
        const unsigned period = cell.note ? 428 : 0;
        const unsigned sample = cell.note ? 1 : 0;
        b.push_back(static_cast<uint8_t>((sample & 0xF0) | (period >> 8)));
        b.push_back(period & 0xFF);
        b.push_back(static_cast<uint8_t>((sample & 0x0F) << 4));
        b.push_back(0);
      }
    }
  }
  // A square wave: 32 bytes of 100, then 32 of 156, which reads as -100 as a signed byte.
  for (int i = 0; i < kSampleBytes; ++i) b.push_back(i < kSampleBytes / 2 ? 100 : 156);
  return b;
}

ModulePattern SilentPattern(int channels) {
  return ModulePattern(64, std::vector<ModuleCell>(channels));
}

ModulePattern NotePattern(int channels, uint8_t note) {
  ModulePattern pattern = SilentPattern(channels);
  // Channel c gets `note + c` with instrument 1, so note 49 over four channels gives 49 to 52.
  for (int c = 0; c < channels; ++c) pattern[0][c] = ModuleCell{static_cast<uint8_t>(note + c), 1};
  return pattern;
}
