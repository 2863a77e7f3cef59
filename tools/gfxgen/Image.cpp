/*
 * Owns one Cairo ARGB32 surface per Image and saves it as TGA, JPEG or PNG. The TGA and JPEG
 * writers read the surface one pixel at a time through pixelAt, which undoes Cairo's
 * premultiplication. Where the format has no alpha, they then multiply the colour back by alpha,
 * flattening it onto black. Every writer first creates the parent folders of the target path.
 */
#include "tools/gfxgen/Image.h"

#include <jpeglib.h>

#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace gfx {

// Stores the requested size next to the surface, so width() and height() can be read without
// asking Cairo.
Image::Image(int width, int height)
    : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      width_(width),
      height_(height) {}

Image::~Image() {
  if (surface_) cairo_surface_destroy(surface_);
}

// The moved-from object keeps a null surface, so its destructor skips cairo_surface_destroy and
// the surface is freed only once.
Image::Image(Image&& other) noexcept
    : surface_(other.surface_), width_(other.width_), height_(other.height_) {
  other.surface_ = nullptr;
}

// Each call creates a separate cairo_t. Ctx wraps it so that it is destroyed at the end of its
// scope.
cairo_t* Image::context() const { return cairo_create(surface_); }

namespace {

struct Rgba {
  uint8_t r, g, b, a;
};

// Cairo keeps premultiplied native-endian ARGB; files want straight colour.
Rgba pixelAt(const Image& image, int x, int y) {
  cairo_surface_flush(image.surface());
  const unsigned char* data = cairo_image_surface_get_data(image.surface());
  int stride = cairo_image_surface_get_stride(image.surface());
  // Reads the pixel as a native uint32, so alpha is always bits 24 to 31 whatever the byte order
  // is.
  uint32_t v = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
  uint8_t a = v >> 24;
  auto straight = [a](uint32_t c) -> uint8_t {
    if (a == 0) return 0;
    // Divides with rounding. For example, a = 128 and c = 64 give (16320 + 64) / 128 = 128.
    return static_cast<uint8_t>((c * 255 + a / 2) / a);
  };
  return {straight((v >> 16) & 0xff), straight((v >> 8) & 0xff), straight(v & 0xff), a};
}

class File {
 public:
  explicit File(const std::string& path) : f_(std::fopen(path.c_str(), "wb")) {}
  ~File() {
    if (f_) std::fclose(f_);
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  FILE* get() const { return f_; }

 private:
  FILE* f_;
};

}  // namespace

void makeParentFolders(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
}

bool writeTga(const Image& image, const std::string& path, bool withAlpha) {
  makeParentFolders(path);
  const int w = image.width(), h = image.height();
  const int bytes = withAlpha ? 4 : 3;
  // Allocates an 18-byte header followed by the pixels. The header is zero-filled, so the ID
  // length, colour-map fields and origin stay 0.
  std::vector<uint8_t> out(18 + static_cast<size_t>(w) * h * bytes);
  out[2] = 2;  // uncompressed true colour, no ID, no colour map
  // Width and height are 16-bit little-endian fields.
  out[12] = w & 0xff;
  out[13] = w >> 8;
  out[14] = h & 0xff;
  out[15] = h >> 8;
  out[16] = static_cast<uint8_t>(bytes * 8);
  // Alpha bits, and the origin at the top left: the rows follow top first,
  // as image viewers and editors expect.
  out[17] = static_cast<uint8_t>((withAlpha ? 8 : 0) | 0x20);
  size_t o = 18;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      Rgba p = pixelAt(image, x, y);
      if (!withAlpha) {
        // Flatten onto black so stray transparency never shows as noise.
        p.r = static_cast<uint8_t>(p.r * p.a / 255);
        p.g = static_cast<uint8_t>(p.g * p.a / 255);
        p.b = static_cast<uint8_t>(p.b * p.a / 255);
      }
      // TGA stores each pixel as blue, green, red, and then alpha when there is one.
      out[o++] = p.b;
      out[o++] = p.g;
      out[o++] = p.r;
      if (withAlpha) out[o++] = p.a;
    }
  }
  // The file is opened only after the whole buffer is built. An open or write failure returns
  // false.
  File f(path);
  return f.get() && std::fwrite(out.data(), 1, out.size(), f.get()) == out.size();
}

bool writeJpeg(const Image& image, const std::string& path, int quality) {
  makeParentFolders(path);
  File f(path);
  if (!f.get()) return false;
  jpeg_compress_struct info;
  jpeg_error_mgr err;
  info.err = jpeg_std_error(&err);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, f.get());
  info.image_width = image.width();
  info.image_height = image.height();
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  // The TRUE forces baseline-compatible quantisation tables.
  jpeg_set_quality(&info, quality, TRUE);
  info.optimize_coding = TRUE;
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row(image.width() * 3);
  // libjpeg advances next_scanline after each written row, so rows are read from the image top
  // first.
  while (info.next_scanline < info.image_height) {
    int y = info.next_scanline;
    for (int x = 0; x < image.width(); ++x) {
      Rgba p = pixelAt(image, x, y);
      row[x * 3] = p.r * p.a / 255;
      row[x * 3 + 1] = p.g * p.a / 255;
      row[x * 3 + 2] = p.b * p.a / 255;
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&info, &r, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

bool writePng(const Image& image, const std::string& path) {
  makeParentFolders(path);
  // Cairo writes the PNG itself, converting from premultiplied to straight alpha.
  return cairo_surface_write_to_png(image.surface(), path.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace gfx
