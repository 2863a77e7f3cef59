// Which sprite the screen shows where, whatever the art looks like today:
// the sprite is cut from the picture file the build generated, and only its
// fully opaque pixels are compared, as those show the same colour over any
// background.
#pragma once

#include <SDL_opengl.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/PictureBuffer.h"
#include "engine/TgaReader.h"
#include "tools/gfxgen/Rects.h"

// A whole picture file, RGBA, top row first.
class PictureFile {
 public:
  explicit PictureFile(const char* path) {
    const PictureBuffer file = ReadWholeFile(path, false);
    if (!file || !CheckPicture(file, path, false)) return;
    width_ = file.Width();
    height_ = file.Height();
    texels_.resize(size_t{4} * width_ * height_);
    BuildTexels(file, {false, width_, height_}, texels_.data());
  }
  bool loaded() const { return !texels_.empty(); }
  const uint8_t* at(int x, int y) const { return &texels_[size_t{4} * (y * width_ + x)]; }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> texels_;
};

// The 640 x 480 frame drawn so far (before the flip), RGBA, top row first.
class ScreenShot {
 public:
  ScreenShot() : pixels_(size_t{4} * 640 * 480) {
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 640, 480, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
  }
  const uint8_t* at(int x, int y) const { return &pixels_[size_t{4} * ((479 - y) * 640 + x)]; }

 private:
  std::vector<uint8_t> pixels_;
};

// The share of the sprite's opaque pixels that the shot shows in the
// sprite's colour with its top-left corner at (x, y); -1 when the sprite
// has too few opaque pixels to tell.
inline double spriteShown(const ScreenShot& shot, const PictureFile& picture, const gfx::Rect& sprite, int x,
                          int y) {
  constexpr int kTolerance = 12;  // a 16-bit window keeps 5 or 6 bits a channel
  int opaque = 0, same = 0;
  for (int sy = sprite.y1; sy < sprite.y2; ++sy)
    for (int sx = sprite.x1; sx < sprite.x2; ++sx) {
      const uint8_t* p = picture.at(sx, sy);
      const int px = x + sx - sprite.x1, py = y + sy - sprite.y1;
      if (p[3] != 255 || px < 0 || py < 0 || px >= 640 || py >= 480) continue;
      ++opaque;
      const uint8_t* s = shot.at(px, py);
      bool near = true;
      for (int c = 0; c < 3; ++c) near = near && std::abs(p[c] - s[c]) <= kTolerance;
      same += near;
    }
  return opaque < 20 ? -1.0 : static_cast<double>(same) / opaque;
}
