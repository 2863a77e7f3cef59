/*
 * Checks a picture held in TGA layout, chooses how it becomes a texture, and copies its pixels
 * into texels. CheckPicture has to pass before BuildTexels or ChooseTextureLayout sees the
 * picture, because the header accessors read bytes 12 to 17 without any bounds check.
 * ChooseTextureLayout gives the size of the zeroed texel buffer that BuildTexels fills.
 * TextureFits then holds that size against the driver's limit.
 */
#include "engine/PictureBuffer.h"

#include <new>

#include "engine/KSystem.h"

bool PictureBuffer::Allocate(size_t count) {
  // Asks for at least one byte, so a count of zero still gives a buffer that tests true while size
  // stays 0.
  bytes.reset(new (std::nothrow) uint8_t[count > 0 ? count : 1]);
  size = bytes ? count : 0;
  return bytes != nullptr;
}

bool CheckPicture(const PictureBuffer& picture, const char* path, bool report) {
  auto refuse = [&](const char* caption) {
    if (report) ReportError(caption, path);
    return false;
  };
  // This check comes first: every accessor below reads header bytes that a short buffer would not
  // have.
  if (picture.size < kPictureHeaderSize) return refuse("Out of data to read");
  if (picture.BitsPerPixel() < 24) return refuse("Non supported Format");
  if (picture.Width() == 0 || picture.Height() == 0) return refuse("Non supported Format");
  // With both sides at most 4096 and at most 31 bytes per pixel, the product below cannot overflow
  // size_t.
  if (picture.Width() > kMaxPictureSide || picture.Height() > kMaxPictureSide) return refuse("Non supported Format");
  // For example, 640 x 480 at 32 bits needs 640 * 480 * 4 = 1228800 bytes after the header.
  size_t pixelBytes = static_cast<size_t>(picture.Width()) * picture.Height() * (picture.BitsPerPixel() / 8);
  // Subtracts instead of adding, which cannot wrap, since size is at least the header size here.
  if (picture.size - kPictureHeaderSize < pixelBytes) return refuse("Out of data to read");
  return true;
}

int TextureSide(int width, int height) {
  int wanted = width > height ? width : height;
  int side = 2;
  // Doubling before the first test makes 4 the smallest result: 4 x 4 gives 4, a side of 5 gives
  // 8, and 300 x 200 gives 512.
  do side *= 2;
  while (side < wanted);
  return side;
}

TextureLayout ChooseTextureLayout(int width, int height, bool hasTextureRectangle, bool hasAnySize) {
  const int side = TextureSide(width, height);
  // A square power of two stays on the 2D target and repeats, whatever the driver offers.
  if (width == side && height == side) return {false, side, side, true};
  if (hasAnySize) return {false, width, height, false};
  if (hasTextureRectangle) return {true, width, height, false};
  return {false, side, side, true};
}

bool TextureFits(const TextureLayout& layout, int maxTextureSide) {
  return layout.width <= maxTextureSide && layout.height <= maxTextureSide;
}

void BuildTexels(const PictureBuffer& picture, const TextureLayout& layout, uint8_t* texels, TexelOrder order,
                 bool opaque) {
  const int width = picture.Width();
  const int height = picture.Height();
  const int bits = picture.BitsPerPixel();
  if (bits != 24 && bits != 32) return;
  const int step = bits / 8;
  const bool ownAlpha = step == 4 && !opaque;
  // The picture's pixels are blue first.
  const int red = order == TexelOrder::rgba ? 0 : 2, blue = 2 - red;
  const uint8_t* pixels = picture.bytes.get() + kPictureHeaderSize;
  const bool topFirst = picture.TopRowFirst();
  for (int y = 0; y < height; ++y) {
    // A bottom-first picture is read from its last row: with height 100, texel row 0 comes from
    // row 99.
    const uint8_t* source = pixels + static_cast<size_t>(topFirst ? y : height - 1 - y) * width * step;
    // Texel rows are layout.width wide, which can exceed the picture width; texels past the
    // picture keep their zeros.
    uint8_t* texel = texels + static_cast<size_t>(y) * layout.width * 4;
    for (int x = 0; x < width; ++x, source += step, texel += 4) {
      texel[red] = source[2];
      texel[1] = source[1];
      texel[blue] = source[0];
      texel[3] = ownAlpha ? source[3] : 255;
    }
  }
}
