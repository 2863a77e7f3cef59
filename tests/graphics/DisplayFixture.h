// A real window under Xvfb and Mesa, opened once per test process, and the
// 640 x 480 picture read back with y = 0 at the top.
#pragma once

#include <SDL_opengl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/KGraphic.h"
#include "engine/KScreen.h"
#include "engine/ScreenDetails.h"
#include "tests/graphics/PictureFiles.h"
#include "tests/system/TempFolder.h"

class KGraphicProbe {
 public:
  static GLenum target(const KGraphic& g) { return g.textureTarget_; }
  static float textureWidth(const KGraphic& g) { return g.textureWidth_; }
  static float textureHeight(const KGraphic& g) { return g.textureHeight_; }
  static GLuint name(const KGraphic& g) { return g.textureName_; }
  static const uint8_t* keptPixels(const KGraphic& g) { return g.keptPixels_; }
};

constexpr GLenum kRectangle = 0x84F5;

class Frame {
 public:
  Frame() : pixels_(640 * 480) {
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 640, 480, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
  }
  Rgba at(int x, int y) const { return pixels_[(479 - y) * 640 + x]; }
  bool operator==(const Frame& o) const { return pixels_ == o.pixels_; }

 private:
  std::vector<Rgba> pixels_;
};

// The three ways a picture is held: a 2D texture of its own size, a
// rectangle texture, a square power of two.
enum class Layout { anySize, rectangle, square };
constexpr Layout kLayouts[] = {Layout::anySize, Layout::rectangle, Layout::square};
inline const char* layoutName(Layout l) {
  return l == Layout::anySize ? "any size" : l == Layout::rectangle ? "rectangle" : "square";
}
inline void useLayout(Layout l) {
  SetTextureAnySizeForTesting(l == Layout::anySize);
  SetTextureRectangleForTesting(l == Layout::rectangle);
}

class DisplayTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!KScreen::GetWindowHandle()) KScreen::CreateGameWindow(640, 480, 16, true, "Vessa");
  }
  void SetUp() override {
    ASSERT_NE(KScreen::GetWindowHandle(), nullptr);
    // Nothing an earlier test left queued or flagged reaches this one.
    KScreen::PumpMessage();
    ClearQuitRequestForTesting();
    SetTextureRectangleForTesting(-1);
    SetTextureAnySizeForTesting(-1);
    SetSpriteProgramsForTesting(true);
    // The drawing operations are read back mid-frame, so they draw at once.
    SetDamageTrackingForTesting(0);
    KGraphic::SetTextureFiltering(true);
    KGraphic::SetClearColor(0, 0, 0, 1);
    KGraphic::ResetView();
    glClear(GL_COLOR_BUFFER_BIT);
  }
  void TearDown() override {
    SetTextureRectangleForTesting(-1);
    SetTextureAnySizeForTesting(-1);
    SetFocusCanReturnForTesting(-1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }

  // Loads a picture written into the test's folder, as the game does.
  bool load(KGraphic& picture, const std::string& name, const std::vector<uint8_t>& bytes) {
    folder.write(name, bytes);
    return picture.LoadPicture((folder.path() + "/" + name).c_str(), true, false, true);
  }

  TempFolder folder;
};
