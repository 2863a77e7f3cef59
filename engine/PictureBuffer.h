// A picture between its file and its texture: an 18-byte header in TGA
// layout (width at 12, height at 14, bits per pixel at 16, little-endian)
// followed by the pixels, blue-green-red(-alpha), bottom row first unless
// the header's origin bit (bit 5 of byte 17) puts the top row first.
// Nothing here needs an OpenGL context, so tools and fuzzers use it too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

struct PictureBuffer {
  std::unique_ptr<uint8_t[]> bytes;
  size_t size = 0;

  explicit operator bool() const { return bytes != nullptr; }
  // False when the memory cannot be had.
  bool Allocate(size_t count);
  int Width() const { return bytes[12] | bytes[13] << 8; }
  int Height() const { return bytes[14] | bytes[15] << 8; }
  int BitsPerPixel() const { return bytes[16]; }
  bool TopRowFirst() const { return (bytes[17] & 0x20) != 0; }
};

constexpr size_t kPictureHeaderSize = 18;
// The longest side of any picture the game loads: more than any of its own
// files needs, and small enough that a hostile header cannot make a loader
// allocate or decode for long. The driver's own limit may be smaller.
constexpr int kMaxPictureSide = 4096;
// No picture file of that size needs more bytes than this (a 32-bit TGA of
// 4096 x 4096 with room for its header and footer); a larger file is refused
// before it is read.
constexpr long kMaxPictureFileBytes = 80L << 20;

// Refuses, with a box naming the path, a picture that cannot become a
// texture: fewer than 24 bits per pixel, no width or height, a side above
// kMaxPictureSide ("Non supported Format"), or fewer pixel bytes than its
// header promises ("Out of data to read"). Nothing is read
// past the end of the buffer.
bool CheckPicture(const PictureBuffer& picture, const char* path, bool report = true);

struct TextureLayout {
  bool rectangle = false;  // the rectangle target rather than the 2D one
  int width = 0;
  int height = 0;
  bool repeats = false;  // wraps around; the others clamp at their edges
};

// The smallest power of two (at least 4) that holds both sides.
int TextureSide(int width, int height);
// The picture's own size on the 2D target where the driver takes any size
// (the software rasterizer's fast paths want the 2D target); else on the
// rectangle target where it has one; else a square power of two. Only the
// square powers of two repeat, as they always have.
TextureLayout ChooseTextureLayout(int width, int height, bool hasTextureRectangle, bool hasAnySize);
// Whether the driver takes a texture of that layout.
bool TextureFits(const TextureLayout& layout, int maxTextureSide);

// Copies the checked picture upright into the top-left corner of a zeroed
// texel buffer of layout.width x layout.height texels, red first or blue
// first (the order the software rasterizer keeps its textures in). 24-bit
// pixels, and every pixel when `opaque`, get alpha 255; depths other than 24
// and 32 leave the buffer untouched.
enum class TexelOrder { rgba, bgra };
void BuildTexels(const PictureBuffer& picture, const TextureLayout& layout, uint8_t* texels,
                 TexelOrder order = TexelOrder::rgba, bool opaque = false);
