#include "engine/KGraphic.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "engine/JpegReader.h"
#include "engine/KScreen.h"
#include "engine/KSystem.h"
#include "engine/PictureBuffer.h"
#include "engine/PixelView.h"
#include "engine/TgaReader.h"

namespace {

#ifndef GL_TEXTURE_RECTANGLE_ARB
constexpr GLenum GL_TEXTURE_RECTANGLE_ARB = 0x84F5;
#endif
constexpr GLenum kRectangleTarget = GL_TEXTURE_RECTANGLE_ARB;

int16_t screenWidth = 0;
int16_t screenHeight = 0;
int16_t screenDepth = 0;
bool textureFiltering = false;

// Before the window exists there is nothing to set.
bool hasContext() { return SDL_GL_GetCurrentContext() != nullptr; }

int truncated(float v) { return static_cast<int>(v); }

bool isWhole(float v) { return v == std::floor(v); }

// True while the view is the plain one of SetView with whole-pixel offsets
// (no turn, no zoom) over a viewport of the screen's size.
bool pixelView = false;
bool exactDrawsAllowed = true;

// A draw whose texels land exactly on pixel centres looks the same with
// smoothing as without, and the software rasterizer fills it several times
// faster unsmoothed. A sampler object overrides the picture's own filter for
// such draws; it stays bound between them so runs of sprites still batch.
class ExactSampler {
 public:
  void Use(bool exact) {
    if (!ready()) return;
    if (exact == bound_) return;
    bind_(0, exact ? name_ : 0);
    bound_ = exact;
  }

 private:
  bool ready() {
    SDL_GLContext current = SDL_GL_GetCurrentContext();
    if (current == context_) return name_ != 0;
    context_ = current;
    name_ = 0;
    bound_ = false;
    if (!current || !SDL_GL_ExtensionSupported("GL_ARB_sampler_objects")) return false;
    auto gen = reinterpret_cast<PFNGLGENSAMPLERSPROC>(SDL_GL_GetProcAddress("glGenSamplers"));
    auto parameter = reinterpret_cast<PFNGLSAMPLERPARAMETERIPROC>(SDL_GL_GetProcAddress("glSamplerParameteri"));
    bind_ = reinterpret_cast<PFNGLBINDSAMPLERPROC>(SDL_GL_GetProcAddress("glBindSampler"));
    if (!gen || !parameter || !bind_) return false;
    GLuint name = 0;
    gen(1, &name);
    parameter(name, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    parameter(name, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    parameter(name, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    parameter(name, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    name_ = name;
    return name_ != 0;
  }

  SDL_GLContext context_ = nullptr;
  PFNGLBINDSAMPLERPROC bind_ = nullptr;
  GLuint name_ = 0;
  bool bound_ = false;
};

ExactSampler exactSampler;

// Whole source pixels drawn at their own size in the pixel view.
bool isPixelExact(float x1, float y1, float x2, float y2, int left, int top, int right, int bottom,
                  float textureWidth, float textureHeight) {
  if (!pixelView || !exactDrawsAllowed) return false;
  if (!isWhole(x1) || !isWhole(y1) || !isWhole(x2) || !isWhole(y2)) return false;
  if (right - left != x2 - x1 || top - bottom != y2 - y1) return false;
  // Inside the texture, where its wrap mode plays no part.
  const auto inside = [](float v, float size) { return v >= 0 && v <= size; };
  return inside(x1, textureWidth) && inside(x2, textureWidth) && inside(y1, textureHeight) &&
         inside(y2, textureHeight);
}

// With opaque white the texture's colour passes unchanged, and replacing
// instead of multiplying lets the rasterizer copy the texels straight.
bool colourIsOpaqueWhite() {
  GLfloat c[4];
  glGetFloatv(GL_CURRENT_COLOR, c);
  return c[0] == 1 && c[1] == 1 && c[2] == 1 && c[3] == 1;
}

}  // namespace

KGraphic::KGraphic()
    : blendSource_(GL_SRC_ALPHA), blendDestination_(GL_ONE_MINUS_SRC_ALPHA), textureTarget_(GL_TEXTURE_2D) {
  if (screenWidth == 0)
    ReportError("Screen Dimensions not specified, you will not see anything", "KGraphic::SetScreenSize Not Called!");
}

KGraphic::~KGraphic() { FreePicture(); }

bool KGraphic::LoadPicture(const char* path, bool useAlpha, bool keepPixels, bool trueColour) {
  FreePicture();
  PictureBuffer picture = std::strstr(path, ".tga") ? ReadWholeFile(path) : ReadJpeg(path);
  if (!picture) {
    ReportError(path, "file not found or out of memory");
    return false;
  }
  if (!CheckPicture(picture, path)) return false;

  glLoadIdentity();
  glFlush();
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const int width = picture.Width();
  const int height = picture.Height();
  const TextureLayout layout = ChooseTextureLayout(width, height, KScreen::HasTextureRectangle());
  GLint maxTextureSide = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSide);
  if (!TextureFits(layout, maxTextureSide)) {
    ReportError("Non supported Format", path);
    return false;
  }
  const size_t texelBytes = size_t{4} * layout.width * layout.height;
  std::unique_ptr<uint8_t[]> texels(new (std::nothrow) uint8_t[texelBytes]());
  if (!texels) {
    ReportError("Out of memory", path);
    return false;
  }
  BuildTexels(picture, layout, texels.get());
  picture = PictureBuffer();

  width_ = static_cast<float>(width);
  height_ = static_cast<float>(height);
  textureTarget_ = layout.rectangle ? kRectangleTarget : GL_TEXTURE_2D;
  textureWidth_ = static_cast<float>(layout.width);
  textureHeight_ = static_cast<float>(layout.height);

  glLoadIdentity();
  GLuint name = 0;
  glGenTextures(1, &name);
  textureName_ = name;
  glDisable(GL_TEXTURE_2D);
  if (KScreen::HasTextureRectangle()) glDisable(kRectangleTarget);
  glEnable(textureTarget_);
  glBindTexture(textureTarget_, textureName_);
  GLint internalFormat = GL_RGB;
  if (useAlpha) internalFormat = trueColour ? GL_RGBA8 : GL_RGBA;
  else if (trueColour) internalFormat = GL_RGB8;
  for (int stale = 0; stale < 16 && glGetError() != GL_NO_ERROR; ++stale) {
  }
  glTexImage2D(textureTarget_, 0, internalFormat, layout.width, layout.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               texels.get());
  if (glGetError() != GL_NO_ERROR) {
    // The driver would draw it black: a failed load, said as such.
    FreePicture();
    ReportError(path, "the graphics driver refused the picture");
    return false;
  }
  SetTextureFiltering(textureFiltering);
  // Rectangle textures only clamp.
  const GLint wrap = layout.rectangle ? GL_CLAMP_TO_EDGE : GL_REPEAT;
  glTexParameteri(textureTarget_, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(textureTarget_, GL_TEXTURE_WRAP_T, wrap);
  if (keepPixels) keptPixels_ = texels.release();
  return true;
}

void KGraphic::FreePicture() {
  delete[] keptPixels_;
  keptPixels_ = nullptr;
  if (width_ > 0) {
    if (hasContext()) {
      GLuint name = textureName_;
      glDeleteTextures(1, &name);
    }
    textureName_ = 0;
    width_ = height_ = 0;
  }
}

void KGraphic::bindForDrawing() const {
  const GLenum other = textureTarget_ == GL_TEXTURE_2D ? kRectangleTarget : GL_TEXTURE_2D;
  if (other == GL_TEXTURE_2D || KScreen::HasTextureRectangle()) glDisable(other);
  glEnable(textureTarget_);
  glBindTexture(textureTarget_, textureName_);
}

void KGraphic::texCoord(float x, float y) const {
  if (textureTarget_ == GL_TEXTURE_2D) glTexCoord2f(x / textureWidth_, y / textureHeight_);
  else glTexCoord2f(x, y);
}

// One quad: left/right and top/bottom in OpenGL pixels (y upwards), source
// corners by the mirror flags.
void KGraphic::drawQuad(float x1, float y1, float x2, float y2, int left, int top, int right, int bottom,
                        bool flipX, bool flipY) const {
  float sx[4], sy[4];  // top-left, bottom-left, bottom-right, top-right
  if (!flipX && !flipY) {
    const float ax[4] = {x1, x1, x2, x2}, ay[4] = {y1, y2, y2, y1};
    std::memcpy(sx, ax, sizeof sx), std::memcpy(sy, ay, sizeof sy);
  } else if (flipX && flipY) {
    const float ax[4] = {x2, x2, x1, x1}, ay[4] = {y2, y1, y1, y2};
    std::memcpy(sx, ax, sizeof sx), std::memcpy(sy, ay, sizeof sy);
  } else if (flipX) {
    const float ax[4] = {x2, x2, x1, x1}, ay[4] = {y1, y2, y2, y1};
    std::memcpy(sx, ax, sizeof sx), std::memcpy(sy, ay, sizeof sy);
  } else {
    const float ax[4] = {x1, x1, x2, x2}, ay[4] = {y2, y1, y1, y2};
    std::memcpy(sx, ax, sizeof sx), std::memcpy(sy, ay, sizeof sy);
  }
  const int vx[4] = {left, left, right, right};
  const int vy[4] = {top, bottom, bottom, top};
  bindForDrawing();
  exactSampler.Use(isPixelExact(x1, y1, x2, y2, left, top, right, bottom, textureWidth_, textureHeight_));
  glBegin(GL_QUADS);
  for (int i = 0; i < 4; ++i) {
    texCoord(sx[i], sy[i]);
    glVertex3i(vx[i], vy[i], 0);
  }
  glEnd();
}

void KGraphic::Blit(float x1, float y1, float x2, float y2, int16_t x, int16_t y, bool flipX, bool flipY) {
  glDisable(GL_BLEND);
  const int w = truncated(x2 - x1), h = truncated(y2 - y1), top = screenHeight - y;
  const bool copy =
      isPixelExact(x1, y1, x2, y2, x, top, x + w, top - h, textureWidth_, textureHeight_) && colourIsOpaqueWhite();
  if (copy) glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  drawQuad(x1, y1, x2, y2, x, top, x + w, top - h, flipX, flipY);
  if (copy) glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

void KGraphic::BlitAlpha(float x1, float y1, float x2, float y2, int16_t x, int16_t y, bool flipX, bool flipY) {
  glEnable(GL_BLEND);
  glBlendFunc(blendSource_, blendDestination_);
  const int w = truncated(x2 - x1), h = truncated(y2 - y1), top = screenHeight - y;
  drawQuad(x1, y1, x2, y2, x, top, x + w, top - h, flipX, flipY);
}

void KGraphic::StretchAlpha(float x1, float y1, float x2, float y2, float dx1, float dy1, float dx2, float dy2) {
  glEnable(GL_BLEND);
  glBlendFunc(blendSource_, blendDestination_);
  const float h = screenHeight;
  drawQuad(x1, y1, x2, y2, truncated(dx1), truncated(h - dy1), truncated(dx2), truncated(h - dy2), false, false);
}

void KGraphic::BlitEx(float x1, float y1, float x2, float y2, int16_t x, int16_t y, float angle, float zoom,
                      float alpha, bool flipX, bool flipY) {
  if (zoom == 0 || alpha <= 0) return;
  const float w = x2 - x1, h = y2 - y1;
  const int top = screenHeight - y;
  // Only a turned or zoomed sprite needs its own matrix; the others leave
  // the current one as it is without saving it (saving costs a flush).
  const bool turned = angle != 0 || zoom != 1;
  const bool wasPixelView = pixelView;
  if (turned) {
    pixelView = false;
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslatef(x + w / 2, top - h / 2, 0);
    if (angle != 0) glRotatef(angle, 0, 0, 1);
    if (zoom != 1) glScalef(zoom, zoom, 1);
  }
  glColor4f(1, 1, 1, alpha);
  glEnable(GL_BLEND);
  glBlendFunc(blendSource_, blendDestination_);
  if (!turned) {
    drawQuad(x1, y1, x2, y2, x, top, x + truncated(w), top - truncated(h), flipX, flipY);
  } else {
    const int hw = truncated(w / 2), hh = truncated(h / 2);
    drawQuad(x1, y1, x2, y2, -hw, hh, truncated(w) - hw, hh - truncated(h), flipX, flipY);
  }
  glColor4f(1, 1, 1, 1);
  if (turned) glPopMatrix();
  pixelView = wasPixelView;
}

bool KGraphic::GrabScreen() {
  FreePicture();
  const int sw = screenWidth, sh = screenHeight;
  if (sw <= 0 || sh <= 0) return false;
  const int side = TextureSide(sw, sh);
  const bool rectangle = KScreen::HasTextureRectangle();
  const int tw = rectangle ? sw : side, th = rectangle ? sh : side;
  std::unique_ptr<uint8_t[]> screen(new (std::nothrow) uint8_t[size_t{4} * sw * sh]);
  std::unique_ptr<uint8_t[]> texels(new (std::nothrow) uint8_t[size_t{4} * tw * th]());
  if (!screen || !texels) return false;
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, sw, sh, GL_RGBA, GL_UNSIGNED_BYTE, screen.get());
  for (int r = 0; r < sh; ++r) {
    const uint8_t* from = screen.get() + size_t{4} * r * sw;
    uint8_t* to = texels.get() + size_t{4} * (sh - 1 - r) * tw;
    for (int x = 0; x < sw; ++x, from += 4, to += 4) {
      to[0] = from[0];
      to[1] = from[1];
      to[2] = from[2];
    }
  }
  textureTarget_ = rectangle ? kRectangleTarget : GL_TEXTURE_2D;
  textureWidth_ = static_cast<float>(tw);
  textureHeight_ = static_cast<float>(th);
  glEnable(textureTarget_);
  glLoadIdentity();
  GLuint name = 0;
  glGenTextures(1, &name);
  textureName_ = name;
  glBindTexture(textureTarget_, textureName_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(textureTarget_, 0, GL_RGB, tw, th, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.get());
  glTexParameteri(textureTarget_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(textureTarget_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(textureTarget_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(textureTarget_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  width_ = static_cast<float>(sw);
  height_ = static_cast<float>(sh);
  return true;
}

void ForgetPixelView() { pixelView = false; }

void SetPixelExactDrawsForTesting(bool allowed) { exactDrawsAllowed = allowed; }

void KGraphic::SetScreenSize(int16_t width, int16_t height, int16_t depth) {
  screenWidth = width;
  screenHeight = height;
  screenDepth = depth;
  pixelView = false;
  SetTextureFiltering(false);
  if (!hasContext()) return;
  glEnable(GL_TEXTURE_2D);
  glShadeModel(GL_FLAT);
}

void KGraphic::SetTextureFiltering(bool linear) {
  textureFiltering = linear;
  if (!hasContext()) return;
  const GLint filter = linear ? GL_LINEAR : GL_NEAREST;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  if (!KScreen::HasTextureRectangle()) return;
  glTexParameteri(kRectangleTarget, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(kRectangleTarget, GL_TEXTURE_MIN_FILTER, filter);
}

void KGraphic::SetClearColor(float r, float g, float b, float a) {
  if (hasContext()) glClearColor(r, g, b, a);
}

void KGraphic::ResetView() { SetView(0, 0, 0, 1, false); }

void KGraphic::SetView(float x, float y, float angle, float zoom, bool clear) {
  if (!hasContext()) return;
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, screenWidth, 0, screenHeight, -100, 100);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  const int halfWidth = screenWidth / 2, halfHeight = screenHeight / 2;
  glTranslatef(halfWidth, halfHeight, 0);
  glRotatef(angle, 0, 0, 1);
  glScalef(zoom, zoom, 1);
  glTranslatef(-halfWidth, -halfHeight, 0);
  glTranslatef(x, y, 0);
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  pixelView = angle == 0 && zoom == 1 && isWhole(x) && isWhole(y) && viewport[0] == 0 && viewport[1] == 0 &&
              viewport[2] == screenWidth && viewport[3] == screenHeight;
  glDisable(GL_DEPTH_TEST);
  if (clear) glClear(GL_COLOR_BUFFER_BIT);
}
