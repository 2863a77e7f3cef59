/*
 * Tests the picture readers. JPEGs are decoded from memory into a header followed by bottom-up
 * blue-green-red rows. Damaged or oversized JPEG and TGA files are refused with exactly one error
 * box naming the file, and without allocating the claimed size. CheckPicture is tried on every
 * prefix of a TGA file, and TGA rows must come out upright whichever origin the header declares.
 * An ErrorRecorder collects the boxes, and JPEG pixels are compared with a tolerance because
 * compression shifts them.
 */
#include <gtest/gtest.h>

#include "engine/JpegReader.h"
#include "engine/PictureBuffer.h"
#include "engine/TgaReader.h"
#include "tests/graphics/JpegFile.h"
#include "tests/graphics/PictureFiles.h"
#include "tests/system/PeakMemory.h"
#include "tests/system/TempFolder.h"

namespace {

Rgba bgrAt(const PictureBuffer& p, int x, int yFromTop) {
  // Rows follow the header bottom-up, three bytes per pixel, so the row counted from the bottom is
  // Height - 1 - yFromTop. For (2, 13) in a 16 x 16 picture that is row 2, at header + 3 * (2 * 16
  // + 2).
  const uint8_t* px = p.bytes.get() + kPictureHeaderSize + 3 * ((p.Height() - 1 - yFromTop) * p.Width() + x);
  // The stored order is blue, green, red, so the bytes are reversed into Rgba; 24-bit pixels carry
  // no alpha, so 255 is filled in.
  return {px[2], px[1], px[0], 255};
}

}  // namespace

TEST(ReaderTest, JpegBecomesBottomUpBlueGreenRed) {
  // Four flat 8 x 8 quadrants, so each JPEG block holds one colour; alpha is never compared.
  auto at = [](int x, int y) { return Rgba{uint8_t(x < 8 ? 250 : 5), uint8_t(y < 8 ? 5 : 250), 128, 0}; };
  std::vector<uint8_t> jpeg = makeJpeg(16, 16, at);
  ErrorRecorder errors;
  PictureBuffer p = ReadJpegFromMemory(jpeg.data(), jpeg.size(), "a.jpg");
  ASSERT_TRUE(p);
  EXPECT_EQ(p.Width(), 16);
  EXPECT_EQ(p.Height(), 16);
  EXPECT_EQ(p.BitsPerPixel(), 24);
  EXPECT_EQ(p.size, kPictureHeaderSize + 16 * 16 * 3);
  // One sample well inside each quadrant, away from the block edges where colours blur.
  for (auto [x, y] : {std::pair{2, 2}, {13, 2}, {2, 13}, {13, 13}}) {
    Rgba want = at(x, y), got = bgrAt(p, x, y);
    EXPECT_NEAR(got.r, want.r, 6) << x << "," << y;
    EXPECT_NEAR(got.g, want.g, 6) << x << "," << y;
    EXPECT_NEAR(got.b, want.b, 6) << x << "," << y;
  }
  // A single level of 77; the reader must give equal blue, green and red near it.
  std::vector<uint8_t> grey = makeJpeg(8, 8, [](int, int) { return Rgba{77, 0, 0, 0}; }, true);
  PictureBuffer g = ReadJpegFromMemory(grey.data(), grey.size(), "g.jpg");
  ASSERT_TRUE(g);
  Rgba c = bgrAt(g, 3, 3);
  EXPECT_NEAR(c.r, 77, 2);
  EXPECT_EQ(c.r, c.g);
  EXPECT_EQ(c.g, c.b);
  // Neither valid picture may raise a box.
  EXPECT_TRUE(errors.boxes.empty());
}

TEST(ReaderTest, DamagedJpegIsRefusedNeverFatal) {
  std::vector<uint8_t> jpeg =
      makeJpeg(128, 128, [](int x, int y) { return Rgba{uint8_t(x * 7 ^ y * 3), uint8_t(y * 5), uint8_t(x), 0}; });
  ErrorRecorder errors;
  // No JPEG at all, only its start, or cut short (the decoder would paint
  // the missing rows grey and call it whole).
  for (size_t keep : {size_t{1}, size_t{2}, size_t{20}, jpeg.size() / 2, jpeg.size() - 3}) {
    // Cleared so that each length is judged by its own boxes alone.
    errors.boxes.clear();
    EXPECT_FALSE(ReadJpegFromMemory(jpeg.data(), keep, "bad.jpg")) << keep;
    ASSERT_EQ(errors.boxes.size(), 1u);
    EXPECT_EQ(errors.boxes[0], (std::pair<std::string, std::string>("File is corrupted", "bad.jpg")));
  }
  // A header that claims a picture larger than any texture.
  std::vector<uint8_t> huge = jpeg;
  for (size_t i = 0; i + 8 < huge.size(); ++i) {
    if (huge[i] == 0xff && huge[i + 1] == 0xc0) {  // start of frame: height, width at +5
      // Height and width both become 0xffdc, that is 65500.
      huge[i + 5] = huge[i + 7] = 0xff;
      huge[i + 6] = huge[i + 8] = 0xdc;
      break;
    }
  }
  errors.boxes.clear();
  EXPECT_FALSE(ReadJpegFromMemory(huge.data(), huge.size(), "huge.jpg"));
  EXPECT_EQ(errors.boxes.size(), 1u);
}

// Headers that promise more than any picture the game draws: refused with a
// box naming the file, before anything of that size is allocated.
TEST(ReaderTest, DeclaredPictureSizesAreBounded) {
  TempFolder folder;
  // A bare uncompressed true-colour TGA: header zeroed, type 2 at byte 2, width and height
  // little-endian at 12 to 15, 24 bits at 16. The body is filled with 0x40, for example width
  // 20000 gives bytes 0x20, 0x4e.
  auto tgaHeader = [](int width, int height, size_t bodyBytes) {
    std::vector<uint8_t> file(kPictureHeaderSize + bodyBytes, 0x40);
    std::fill_n(file.begin(), kPictureHeaderSize, 0);
    file[2] = 2;
    file[12] = width & 0xff;
    file[13] = width >> 8;
    file[14] = height & 0xff;
    file[15] = height >> 8;
    file[16] = 24;
    return file;
  };
  auto jpegClaiming = [](int width, int height) {
    std::vector<uint8_t> jpeg = makeJpeg(16, 16, patternAt);
    for (size_t i = 0; i + 8 < jpeg.size(); ++i) {
      if (jpeg[i] == 0xff && jpeg[i + 1] == 0xc0) {  // start of frame: height, width at +5
        // JPEG frame sizes are big-endian, height before width.
        jpeg[i + 5] = height >> 8;
        jpeg[i + 6] = height & 0xff;
        jpeg[i + 7] = width >> 8;
        jpeg[i + 8] = width & 0xff;
        break;
      }
    }
    return jpeg;
  };
  // widest.tga loading and too-wide.tga failing fix the width limit at 4096. short.tga has a valid
  // size but only 1000 of its 4096 * 4096 * 3 body bytes.
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* caption;  // nullptr: loads
  } cases[] = {
      {"wide.tga", tgaHeader(20000, 3, 20000 * 3 * 3), "Non supported Format"},
      {"line.tga", tgaHeader(65535, 1, 65535 * 3), "Non supported Format"},
      {"widest.tga", tgaHeader(4096, 2, 4096 * 2 * 3), nullptr},
      {"too-wide.tga", tgaHeader(4097, 2, 4097 * 2 * 3), "Non supported Format"},
      {"short.tga", tgaHeader(4096, 4096, 1000), "Out of data to read"},
      {"huge.jpg", jpegClaiming(16384, 16384), "File is corrupted"},
      {"too-tall.jpg", jpegClaiming(16, 4097), "File is corrupted"},
  };
  for (const auto& c : cases) {
    const std::string path = folder.path() + "/" + c.name;
    folder.write(c.name, c.bytes);
    auto load = [&] {
      PictureBuffer p = std::string(c.name).find(".tga") != std::string::npos ? ReadWholeFile(path.c_str())
                                                                                 : ReadJpeg(path.c_str());
      // Success needs both the reader and CheckPicture to pass.
      return p && CheckPicture(p, path.c_str());
    };
    ErrorRecorder errors;
    EXPECT_EQ(load(), c.caption == nullptr) << c.name;
    if (c.caption) {
      ASSERT_FALSE(errors.boxes.empty()) << c.name;
      EXPECT_EQ(errors.boxes[0], (std::pair<std::string, std::string>(c.caption, path))) << c.name;
    }
    // A second load measured alone: 16384 x 16384 x 3 bytes would be 768 MiB, far above the 160
    // MiB allowed.
    const PeakMemory peak = measurePeakMemory([&] { load(); });
    EXPECT_TRUE(peak.ran) << c.name;
    EXPECT_LT(peak.extraKiB, 160 * 1024) << c.name;
  }
}

TEST(ReaderTest, PictureChecksNeverReadPastTheEnd) {
  std::vector<uint8_t> tga = solidTga(3, 3, {1, 2, 3, 4}, 24);
  ErrorRecorder errors;
  // Every prefix from zero bytes up to the whole file; only the whole file may pass.
  for (size_t size = 0; size <= tga.size(); ++size) {
    // An exact-size copy, so a read past its end is caught by the sanitizers.
    std::unique_ptr<uint8_t[]> exact(new uint8_t[size ? size : 1]);
    std::copy(tga.begin(), tga.begin() + size, exact.get());
    PictureBuffer p = ReadWholeFileFromMemory(exact.get(), size, "t.tga");
    const bool whole = size == tga.size();
    EXPECT_EQ(p && CheckPicture(p, "t.tga"), whole) << size;
  }
}

// The game's own pictures store their top row first and say so in the
// header; older files store the bottom row first. Both come out upright.
TEST(ReaderTest, TgaRowsFollowTheHeadersOrigin) {
  auto at = [](int x, int y) { return Rgba{static_cast<uint8_t>(x * 40), static_cast<uint8_t>(y * 60), 9, 200}; };
  std::vector<uint8_t> bottomFirst = makeTga(5, 3, 32, at);
  // The 18-byte header is copied, then byte 17 set to 0x28: the TGA top-left origin bit 0x20 plus
  // 8 alpha bits.
  std::vector<uint8_t> topFirst(bottomFirst.begin(), bottomFirst.begin() + 18);
  topFirst[17] = 0x28;
  // Each row is 5 pixels x 4 bytes = 20 bytes, copied last row first.
  for (int row = 2; row >= 0; --row)
    topFirst.insert(topFirst.end(), bottomFirst.begin() + 18 + row * 20, bottomFirst.begin() + 18 + (row + 1) * 20);
  for (const auto* file : {&bottomFirst, &topFirst}) {
    PictureBuffer picture = ReadWholeFileFromMemory(file->data(), file->size(), "p.tga", false);
    ASSERT_TRUE(picture && CheckPicture(picture, "p.tga", false));
    std::vector<uint8_t> texels(8 * 4 * 4);
    // The texel area is 8 x 4, larger than the 5 x 3 picture, with four bytes per texel; the
    // stride in the index below is 8.
    BuildTexels(picture, {false, 8, 4}, texels.data());
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x) {
        const uint8_t* t = &texels[size_t{4} * (y * 8 + x)];
        EXPECT_EQ((Rgba{t[0], t[1], t[2], t[3]}), at(x, y)) << x << "," << y << " origin " << int((*file)[17]);
      }
  }
}
