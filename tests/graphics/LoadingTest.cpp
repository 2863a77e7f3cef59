/*
 * Checks how KGraphic::LoadPicture refuses bad files, sizes its textures, lays out the texels it
 * keeps, decodes JPEGs and frees its texture. Each case writes bytes into the fixture's folder,
 * loads them into a fresh KGraphic and looks inside through KGraphicProbe: texture name, target
 * and kept pixels. Texture sizes are also read back from the driver with glGetTexLevelParameteriv.
 * useLayout picks the texture layout before a load, and an ErrorRecorder alive during a load
 * collects the error boxes it shows, in order.
 */
#include <cstring>

#include "tests/graphics/DisplayFixture.h"
#include "tests/graphics/JpegFile.h"


using Boxes = std::vector<std::pair<std::string, std::string>>;

class LoadingTest : public DisplayTest {};

TEST_F(LoadingTest, EveryRefusalShowsItsBoxesInOrder) {
  std::vector<uint8_t> tga = solidTga(4, 4, {1, 2, 3, 255});
  // One byte short of the pixel data the header promises.
  std::vector<uint8_t> truncated(tga.begin(), tga.end() - 1);
  std::vector<uint8_t> zeroWide = tga;
  // Byte 12 is the low byte of the width; the high byte is already 0 for 4, so the width becomes
  // 0.
  zeroWide[12] = 0;
  // Ten bytes, fewer than the 18-byte header.
  std::vector<uint8_t> headerOnly(tga.begin(), tga.begin() + 10);
  const std::string missing = "missing.tga";
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool write;
    std::vector<std::pair<const char*, const char*>> boxes;  // "@" stands for the path
  } cases[] = {
      {"missing.tga", {}, false, {{"Could not open file", "@"}, {"@", "file not found or out of memory"}}},
      {"empty.tga", {}, true, {{"file is 0 byte", "@"}, {"@", "file not found or out of memory"}}},
      {"deep16.tga", solidTga(4, 4, {9, 9, 9, 255}, 16), true, {{"Non supported Format", "@"}}},
      {"capitals.TGA", tga, true, {{"File is corrupted", "@"}, {"@", "file not found or out of memory"}}},
      {"missing.jpg", {}, false, {{"file not found", "@"}, {"@", "file not found or out of memory"}}},
      {"empty.jpg", {}, true, {{"file is corrupt", "@"}, {"@", "file not found or out of memory"}}},
      {"garbage.jpg", tga, true, {{"File is corrupted", "@"}, {"@", "file not found or out of memory"}}},
      // A header that promises more than the file holds, or no picture at all.
      {"short.tga", truncated, true, {{"Out of data to read", "@"}}},
      {"header.tga", headerOnly, true, {{"Out of data to read", "@"}}},
      {"zero.tga", zeroWide, true, {{"Non supported Format", "@"}}},
  };
  for (const Case& c : cases) {
    // Cases marked not to write leave no file at all; the empty cases write a file of zero bytes.
    if (c.write) folder.write(c.name, c.bytes);
    const std::string path = folder.path() + "/" + c.name;
    ErrorRecorder errors;
    KGraphic picture;
    // Every case must fail and leave the picture with zero width.
    EXPECT_FALSE(picture.LoadPicture(path.c_str(), true, false, true)) << c.name;
    EXPECT_EQ(picture.GetWidth(), 0) << c.name;
    Boxes expected;
    // strcmp is nonzero for any text but "@", which keeps the literal; "@" becomes the full path.
    for (auto& box : c.boxes)
      expected.emplace_back(std::strcmp(box.first, "@") ? box.first : path,
                            std::strcmp(box.second, "@") ? box.second : path);
    // The whole list is compared in order, so an extra box, a missing one or a swapped order
    // fails.
    EXPECT_EQ(errors.boxes, expected) << c.name;
  }
}

TEST_F(LoadingTest, TextureSizeAndTargetFollowTheDriver) {
  const Layout any = Layout::anySize, rect = Layout::rectangle, square = Layout::square;
  struct Case {
    int width, height;
    Layout layout;
    GLenum target;
    int textureWidth, textureHeight;
  } cases[] = {
      {640, 480, square, GL_TEXTURE_2D, 1024, 1024}, {640, 480, rect, kRectangle, 640, 480},
      {640, 480, any, GL_TEXTURE_2D, 640, 480},      {256, 256, square, GL_TEXTURE_2D, 256, 256},
      {256, 256, rect, GL_TEXTURE_2D, 256, 256},     {256, 256, any, GL_TEXTURE_2D, 256, 256},
      {3, 2, square, GL_TEXTURE_2D, 4, 4},           {3, 2, rect, kRectangle, 3, 2},
      {3, 2, any, GL_TEXTURE_2D, 3, 2},              {1, 1, square, GL_TEXTURE_2D, 4, 4},
      {4, 4, rect, GL_TEXTURE_2D, 4, 4},             {2, 2, rect, kRectangle, 2, 2},
  };
  for (const Case& c : cases) {
    useLayout(c.layout);
    KGraphic picture;
    // For example, 640 x 480 as square gets a 1024 x 1024 GL_TEXTURE_2D; as rectangle it gets
    // kRectangle at its own size; as anySize, GL_TEXTURE_2D at its own size. Sizes like 256 x 256
    // and 4 x 4 stay GL_TEXTURE_2D even as rectangle, and square makes 1 x 1 and 3 x 2 into 4 x 4.
    ASSERT_TRUE(load(picture, "p.tga", solidTga(c.width, c.height, {10, 20, 30, 255}, 24)));
    const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height) + " " + layoutName(c.layout);
    EXPECT_EQ(picture.GetWidth(), c.width) << what;
    EXPECT_EQ(picture.GetHeight(), c.height) << what;
    EXPECT_EQ(KGraphicProbe::target(picture), c.target) << what;
    // What the driver really holds.
    GLint w = 0, h = 0;
    // Asks the driver what it allocated for the probe's texture, not what KGraphic reports.
    glBindTexture(c.target, KGraphicProbe::name(picture));
    glGetTexLevelParameteriv(c.target, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(c.target, 0, GL_TEXTURE_HEIGHT, &h);
    EXPECT_EQ(w, c.textureWidth) << what;
    EXPECT_EQ(h, c.textureHeight) << what;
  }
}

TEST_F(LoadingTest, TexelsAreUprightWithAlphaByDepth) {
  useLayout(Layout::square);
  // Alpha x + 4y differs at each of the 3 x 2 pixels, so a misplaced alpha shows.
  auto at = [](int x, int y) { return Rgba{uint8_t(10 * x), uint8_t(10 * y), 200, uint8_t(x + 4 * y)}; };
  // A picture loaded without its alpha is opaque whatever its file holds.
  const std::pair<int, bool> loads[] = {{24, true}, {32, true}, {32, false}};
  for (const auto& [bits, useAlpha] : loads) {
    KGraphic picture;
    folder.write("p.tga", makeTga(3, 2, bits, at));
    ASSERT_TRUE(picture.LoadPicture((folder.path() + "/p.tga").c_str(), useAlpha, true, true));
    const uint8_t* texels = KGraphicProbe::keptPixels(picture);
    ASSERT_NE(texels, nullptr);
    // Square layout pads 3 x 2 to a 4 x 4 texture, so the loops also check the padding.
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 4; ++x) {
        // Rows are 4 texels of 4 bytes each.
        const uint8_t* t = texels + 4 * (y * 4 + x);
        Rgba got{t[2], t[1], t[0], t[3]};  // kept blue first
        Rgba want{0, 0, 0, 0};  // outside the picture: transparent black
        if (x < 3 && y < 2) {
          want = at(x, y);
          // A 24-bit file carries no alpha bytes, and a load without alpha is made opaque.
          if (bits == 24 || !useAlpha) want.a = 255;
        }
        EXPECT_EQ(got, want) << bits << " bits, alpha " << useAlpha << ", at " << x << "," << y;
      }
    }
  }
}

TEST_F(LoadingTest, MarkerIsSkippedAndJpegDecodesUpright) {
  // Four bytes come before the TGA header, and the load must still find the 5 x 3 picture.
  std::vector<uint8_t> marked = {'p', 'i', 'h', 's'};
  std::vector<uint8_t> tga = solidTga(5, 3, {1, 2, 3, 4});
  marked.insert(marked.end(), tga.begin(), tga.end());
  KGraphic withMarker;
  ErrorRecorder errors;
  ASSERT_TRUE(load(withMarker, "m.tga", marked));
  EXPECT_EQ(withMarker.GetWidth(), 5);
  EXPECT_EQ(withMarker.GetHeight(), 3);

  // Red over blue: the top of the file is the top of the texture, 24 bits.
  KGraphic jpeg;
  folder.write("p.jpg", makeJpeg(16, 16, [](int, int y) { return y < 8 ? Rgba{255, 0, 0, 0} : Rgba{0, 0, 255, 0}; }));
  ASSERT_TRUE(jpeg.LoadPicture((folder.path() + "/p.jpg").c_str(), true, true, true));
  EXPECT_EQ(jpeg.GetWidth(), 16);
  EXPECT_EQ(jpeg.GetHeight(), 16);
  // Pixels (3, 1) and (3, 14) lie well inside the red and blue halves, away from the change at row
  // 8; the tolerances allow for JPEG rounding.
  const uint8_t* top = KGraphicProbe::keptPixels(jpeg) + 4 * (1 * 16 + 3);
  const uint8_t* bottom = KGraphicProbe::keptPixels(jpeg) + 4 * (14 * 16 + 3);
  // Blue first.
  EXPECT_GT(top[2], 240);
  EXPECT_LT(top[0], 15);
  // JPEG has no alpha, so kept texels are opaque.
  EXPECT_EQ(top[3], 255);
  EXPECT_LT(bottom[2], 15);
  EXPECT_GT(bottom[0], 240);
  EXPECT_TRUE(errors.boxes.empty());
}

TEST_F(LoadingTest, FreedPictureIsEmpty) {
  KGraphic picture;
  ASSERT_TRUE(load(picture, "p.tga", solidTga(8, 8, {1, 1, 1, 255})));
  // Saved to ask the driver after FreePicture.
  const GLuint name = KGraphicProbe::name(picture);
  EXPECT_TRUE(glIsTexture(name));
  picture.FreePicture();
  EXPECT_EQ(picture.GetWidth(), 0);
  // Freeing must delete the texture, not just forget it.
  EXPECT_FALSE(glIsTexture(name));
}
