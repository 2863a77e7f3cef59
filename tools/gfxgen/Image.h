// A Cairo image surface owned by one object, and the file formats the game
// reads: uncompressed true-colour TGA, JPEG at a fixed quality, and PNG for
// the start-up dialog and the contact sheets.
#pragma once

#include <cairo.h>

#include <string>

namespace gfx {

class Image {
 public:
  Image(int width, int height);
  ~Image();
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;
  Image(Image&& other) noexcept;

  int width() const { return width_; }
  int height() const { return height_; }
  cairo_surface_t* surface() const { return surface_; }
  // A fresh drawing context on the surface; the caller destroys it.
  cairo_t* context() const;

 private:
  cairo_surface_t* surface_;
  int width_;
  int height_;
};

// Scoped cairo_t.
class Ctx {
 public:
  explicit Ctx(const Image& image) : cr_(image.context()) {}
  ~Ctx() { cairo_destroy(cr_); }
  Ctx(const Ctx&) = delete;
  Ctx& operator=(const Ctx&) = delete;
  operator cairo_t*() const { return cr_; }

 private:
  cairo_t* cr_;
};

// Each returns false when the file cannot be written.
bool writeTga(const Image& image, const std::string& path, bool withAlpha);
bool writeJpeg(const Image& image, const std::string& path, int quality);
bool writePng(const Image& image, const std::string& path);

// Makes every folder of path's parent.
void makeParentFolders(const std::string& path);

}  // namespace gfx
