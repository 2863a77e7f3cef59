// A screen picture reduced to 160 x 120 by averaging 4 x 4 blocks: small to
// keep as a reference, and deaf to single-pixel rasterizer differences.
#pragma once

#include <SDL_opengl.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

constexpr int kThumbWidth = 160;
constexpr int kThumbHeight = 120;
constexpr int kThumbBlock = 4;
// A block counts as off when a channel differs by more than this.
constexpr int kBlockTolerance = 24;

struct Thumbnail {
  std::vector<uint8_t> rgb;  // top row first
};

// The frame drawn so far (before the flip).
inline Thumbnail captureThumbnail() {
  // The reads cover 640 x 480, the screen's size; pack alignment 1 keeps the RGBA rows unpadded,
  // so row * w indexes them directly.
  const int w = kThumbWidth * kThumbBlock, h = kThumbHeight * kThumbBlock;
  std::vector<uint8_t> pixels(size_t{4} * w * h);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  Thumbnail t;
  t.rgb.resize(size_t{3} * kThumbWidth * kThumbHeight);
  for (int ty = 0; ty < kThumbHeight; ++ty)
    for (int tx = 0; tx < kThumbWidth; ++tx)
      for (int c = 0; c < 3; ++c) {
        int sum = 0;
        for (int dy = 0; dy < kThumbBlock; ++dy)
          for (int dx = 0; dx < kThumbBlock; ++dx) {
            const int row = h - 1 - (ty * kThumbBlock + dy);  // OpenGL rows run upwards
            sum += pixels[size_t{4} * (row * w + tx * kThumbBlock + dx) + c];
          }
        // Integer mean of the 16 pixels, truncated: a sum of 1000 gives 62.
        t.rgb[size_t{3} * (ty * kThumbWidth + tx) + c] = static_cast<uint8_t>(sum / (kThumbBlock * kThumbBlock));
      }
  return t;
}

inline bool writeThumbnail(const Thumbnail& t, const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  // Binary PPM header; readThumbnail parses exactly these three numbers back.
  std::fprintf(f, "P6\n%d %d\n255\n", kThumbWidth, kThumbHeight);
  const bool ok = std::fwrite(t.rgb.data(), 1, t.rgb.size(), f) == t.rgb.size();
  return std::fclose(f) == 0 && ok;
}

inline bool readThumbnail(const std::string& path, Thumbnail& t) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  int w = 0, h = 0, max = 0;
  // fgetc takes the single whitespace byte after the maximum value, so fread starts at the first
  // pixel.
  const bool header = std::fscanf(f, "P6 %d %d %d", &w, &h, &max) == 3 && std::fgetc(f) != EOF;
  // The buffer is sized and zeroed even when the read fails, so callers always get 57600 bytes.
  t.rgb.assign(size_t{3} * kThumbWidth * kThumbHeight, 0);
  const bool ok = header && w == kThumbWidth && h == kThumbHeight && max == 255 &&
                  std::fread(t.rgb.data(), 1, t.rgb.size(), f) == t.rgb.size();
  std::fclose(f);
  return ok;
}

struct ThumbnailDifference {
  double meanDifference = 0.0;
  int blocksOff = 0;
};

inline ThumbnailDifference compareThumbnails(const Thumbnail& a, const Thumbnail& b) {
  ThumbnailDifference d;
  // A size mismatch, such as a thumbnail never captured, counts as wholly different: mean 255 and
  // all 19200 blocks off.
  if (a.rgb.size() != b.rgb.size()) {
    d.meanDifference = 255.0;
    d.blocksOff = kThumbWidth * kThumbHeight;
    return d;
  }
  long total = 0;
  for (size_t block = 0; block < a.rgb.size(); block += 3) {
    bool off = false;
    for (size_t c = 0; c < 3; ++c) {
      const int diff = std::abs(a.rgb[block + c] - b.rgb[block + c]);
      total += diff;
      // One channel beyond kBlockTolerance marks the whole block off.
      off = off || diff > kBlockTolerance;
    }
    if (off) ++d.blocksOff;
  }
  // Averaged per channel byte, not per block: one block 30 off in red alone gives 30 / 57600.
  d.meanDifference = static_cast<double>(total) / static_cast<double>(a.rgb.size());
  return d;
}
