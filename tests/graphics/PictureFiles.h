// Picture files and recorded error boxes for the graphics tests.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/KSystem.h"
#include "tests/ErrorRecorder.h"

struct Rgba {
  uint8_t r, g, b, a;
  bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// A TGA file as the game stores them: 18-byte header, bottom row first,
// blue-green-red(-alpha). `at(x, y)` gives the pixel with y = 0 at the top.
inline std::vector<uint8_t> makeTga(int width, int height, int bits, const std::function<Rgba(int, int)>& at) {
  std::vector<uint8_t> file(18, 0);
  file[2] = 2;
  file[12] = width & 0xff;
  file[13] = (width >> 8) & 0xff;
  file[14] = height & 0xff;
  file[15] = (height >> 8) & 0xff;
  file[16] = static_cast<uint8_t>(bits);
  const int step = bits / 8;
  for (int row = 0; row < height; ++row) {
    const int y = height - 1 - row;
    for (int x = 0; x < width; ++x) {
      Rgba c = at(x, y);
      const uint8_t bytes[4] = {c.b, c.g, c.r, c.a};
      file.insert(file.end(), bytes, bytes + step);
    }
  }
  return file;
}

inline std::vector<uint8_t> solidTga(int width, int height, Rgba colour, int bits = 32) {
  return makeTga(width, height, bits, [colour](int, int) { return colour; });
}

// Colours that tell every pixel of a 640 x 480 picture apart.
inline Rgba patternAt(int x, int y) {
  return {static_cast<uint8_t>(x & 0xff), static_cast<uint8_t>(y & 0xff),
          static_cast<uint8_t>((x >> 8) | ((y >> 8) << 2) | 0x80), 255};
}

