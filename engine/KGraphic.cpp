#include "engine/KGraphic.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "engine/DrawRecorder.h"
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

// The colour later draws are multiplied by, and the one clears fill with.
float drawColour[4] = {1, 1, 1, 1};
float clearColour[4] = {0, 0, 0, 0};

// With opaque white the texture's colour passes unchanged, and replacing
// instead of multiplying lets the rasterizer copy the texels straight; so
// for filtered, stretched and zoomed draws too (a multiple of exactly one
// is the texel itself), where the texels are a mix rather than a copy.
bool colourIsOpaqueWhite() {
  return drawColour[0] == 1 && drawColour[1] == 1 && drawColour[2] == 1 && drawColour[3] == 1;
}

TextureLayout textureLayout(int width, int height) {
  return ChooseTextureLayout(width, height, KScreen::HasTextureRectangle(), KScreen::HasTextureAnySize());
}

// Texels blue first into an unsized RGBA texture: the software rasterizer
// then keeps them as they are, in its own order, which its fast paths for
// sprites need (a sized GL_RGBA8 would be stored red first). Every texture
// holds 8 bits a channel, so true colour is always had.
void uploadTexels(const TextureLayout& layout, const uint8_t* texels) {
  glTexImage2D(layout.rectangle ? kRectangleTarget : GL_TEXTURE_2D, 0, GL_RGBA, layout.width, layout.height, 0,
               GL_BGRA, GL_UNSIGNED_BYTE, texels);
}

// Texture parameters belong to the texture bound when they are set: the
// filter choice lands on the picture drawn or loaded last on each target.
KGraphic* lastBound2D = nullptr;
KGraphic* lastBoundRectangle = nullptr;

}  // namespace

KGraphic::KGraphic()
    : blendSource_(GL_SRC_ALPHA), blendDestination_(GL_ONE_MINUS_SRC_ALPHA), textureTarget_(GL_TEXTURE_2D) {
  if (screenWidth == 0)
    ReportError("Screen Dimensions not specified, you will not see anything", "KGraphic::SetScreenSize Not Called!");
}

KGraphic::~KGraphic() { FreePicture(); }

bool KGraphic::LoadPicture(const char* path, bool useAlpha, bool keepPixels, bool /*trueColour*/) {
  FreePicture();
  PictureBuffer picture = std::strstr(path, ".tga") ? ReadWholeFile(path) : ReadJpeg(path);
  if (!picture) {
    ReportError(path, "file not found or out of memory");
    return false;
  }
  if (!CheckPicture(picture, path)) return false;

  glLoadIdentity();
  drawing::ResetModelview();
  glFlush();
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const int width = picture.Width();
  const int height = picture.Height();
  const TextureLayout layout = textureLayout(width, height);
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
  BuildTexels(picture, layout, texels.get(), TexelOrder::bgra, !useAlpha);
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
  pictureNumber_ = drawing::NextPictureNumber();
  glDisable(GL_TEXTURE_2D);
  if (KScreen::HasTextureRectangle()) glDisable(kRectangleTarget);
  glEnable(textureTarget_);
  glBindTexture(textureTarget_, textureName_);
  noteBound();
  for (int stale = 0; stale < 16 && glGetError() != GL_NO_ERROR; ++stale) {
  }
  uploadTexels(layout, texels.get());
  if (glGetError() != GL_NO_ERROR) {
    // The driver would draw it black: a failed load, said as such.
    FreePicture();
    ReportError(path, "the graphics driver refused the picture");
    return false;
  }
  SetTextureFiltering(textureFiltering);
  const GLint wrap = layout.repeats ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(textureTarget_, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(textureTarget_, GL_TEXTURE_WRAP_T, wrap);
  if (useAlpha) ink_.Build(texels.get(), width, height, layout.width);
  if (keepPixels) keptPixels_ = texels.release();
  texels.reset();
  // The decoded picture and its texels took megabytes that the C library
  // keeps in its heap once freed (after the first such block it stops
  // mapping them apart): they go back to the system now.
  malloc_trim(0);
  return true;
}

void KGraphic::FreePicture() {
  delete[] keptPixels_;
  keptPixels_ = nullptr;
  ink_.Clear();
  if (lastBound2D == this) lastBound2D = nullptr;
  if (lastBoundRectangle == this) lastBoundRectangle = nullptr;
  if (width_ > 0) {
    if (hasContext()) drawing::ReleaseTexture(textureName_);
    textureName_ = 0;
    width_ = height_ = 0;
  }
}

void KGraphic::noteBound() {
  (textureTarget_ == GL_TEXTURE_2D ? lastBound2D : lastBoundRectangle) = this;
}

// One quad: left/right and top/bottom in OpenGL pixels (y upwards), source
// corners by the mirror flags.
DrawOp KGraphic::quad(float x1, float y1, float x2, float y2, int left, int top, int right, int bottom,
                      bool flipX, bool flipY) {
  noteBound();
  DrawOp op;
  op.picture = pictureNumber_;
  op.texture = textureName_;
  op.target = textureTarget_;
  op.textureWidth = textureWidth_;
  op.textureHeight = textureHeight_;
  op.sx1 = x1, op.sy1 = y1, op.sx2 = x2, op.sy2 = y2;
  op.left = left, op.top = top, op.right = right, op.bottom = bottom;
  op.flipX = flipX, op.flipY = flipY;
  op.blendSource = blendSource_;
  op.blendDestination = blendDestination_;
  op.exact = isPixelExact(x1, y1, x2, y2, left, top, right, bottom, textureWidth_, textureHeight_);
  op.linear = linear_;
  std::copy(drawColour, drawColour + 4, op.colour);
  return op;
}

// Over-blending leaves the pixels under blank texels exactly as they were.
// Only for whole texels drawn one to one, where each texel is one pixel.
void KGraphic::trimToInk(DrawOp& op) const {
  if (!op.exact || !ink_.Known() || op.blendSource != GL_SRC_ALPHA || op.blendDestination != GL_ONE_MINUS_SRC_ALPHA)
    return;
  const int x1 = truncated(op.sx1), y1 = truncated(op.sy1), x2 = truncated(op.sx2), y2 = truncated(op.sy2);
  if (x2 <= x1 || y2 <= y1) return;
  const SourceRect ink = ink_.Inked(x1, y1, x2, y2);
  op.trimmed = 1;
  if (ink.Empty()) return;
  op.inked.left = op.flipX ? op.right - (ink.right - x1) : op.left + (ink.left - x1);
  op.inked.right = op.flipX ? op.right - (ink.left - x1) : op.left + (ink.right - x1);
  op.inked.top = op.flipY ? op.bottom + (ink.bottom - y1) : op.top - (ink.top - y1);
  op.inked.bottom = op.flipY ? op.bottom + (ink.top - y1) : op.top - (ink.bottom - y1);
}

void KGraphic::Blit(float x1, float y1, float x2, float y2, int16_t x, int16_t y, bool flipX, bool flipY) {
  const int w = truncated(x2 - x1), h = truncated(y2 - y1), top = screenHeight - y;
  DrawOp op = quad(x1, y1, x2, y2, x, top, x + w, top - h, flipX, flipY);
  op.replace = colourIsOpaqueWhite();
  drawing::Submit(op);
}

void KGraphic::BlitAlpha(float x1, float y1, float x2, float y2, int16_t x, int16_t y, bool flipX, bool flipY) {
  const int w = truncated(x2 - x1), h = truncated(y2 - y1), top = screenHeight - y;
  DrawOp op = quad(x1, y1, x2, y2, x, top, x + w, top - h, flipX, flipY);
  op.blend = 1;
  op.replace = colourIsOpaqueWhite();
  trimToInk(op);
  drawing::Submit(op);
}

void KGraphic::StretchAlpha(float x1, float y1, float x2, float y2, float dx1, float dy1, float dx2, float dy2) {
  const float h = screenHeight;
  DrawOp op = quad(x1, y1, x2, y2, truncated(dx1), truncated(h - dy1), truncated(dx2), truncated(h - dy2), false,
                   false);
  op.blend = 1;
  op.replace = colourIsOpaqueWhite();
  trimToInk(op);
  drawing::Submit(op);
}

void KGraphic::BlitEx(float x1, float y1, float x2, float y2, int16_t x, int16_t y, float angle, float zoom,
                      float alpha, bool flipX, bool flipY) {
  if (zoom == 0 || alpha <= 0) return;
  const float w = x2 - x1, h = y2 - y1;
  const int top = screenHeight - y;
  // Only a turned or zoomed sprite needs its own matrix.
  const bool turned = angle != 0 || zoom != 1;
  const float colour[4] = {1, 1, 1, alpha};
  std::copy(colour, colour + 4, drawColour);
  DrawOp op;
  if (!turned) {
    op = quad(x1, y1, x2, y2, x, top, x + truncated(w), top - truncated(h), flipX, flipY);
  } else {
    const bool wasPixelView = pixelView;
    pixelView = false;
    const int hw = truncated(w / 2), hh = truncated(h / 2);
    op = quad(x1, y1, x2, y2, -hw, hh, truncated(w) - hw, hh - truncated(h), flipX, flipY);
    pixelView = wasPixelView;
    op.turned = 1;
    op.turnX = x + w / 2;
    op.turnY = top - h / 2;
    op.turnAngle = angle;
    op.turnZoom = zoom;
  }
  op.blend = 1;
  op.replace = colourIsOpaqueWhite();
  trimToInk(op);
  drawing::Submit(op);
  SetColor(1, 1, 1, 1);
}

bool KGraphic::GrabScreen() {
  FreePicture();
  const int sw = screenWidth, sh = screenHeight;
  if (sw <= 0 || sh <= 0) return false;
  const TextureLayout layout = textureLayout(sw, sh);
  const int tw = layout.width;
  std::unique_ptr<uint8_t[]> screen(new (std::nothrow) uint8_t[size_t{4} * sw * sh]);
  std::unique_ptr<uint8_t[]> texels(new (std::nothrow) uint8_t[size_t{4} * tw * layout.height]());
  if (!screen || !texels) return false;
  drawing::DrawPending();
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, sw, sh, GL_BGRA, GL_UNSIGNED_BYTE, screen.get());
  for (int r = 0; r < sh; ++r) {
    const uint8_t* from = screen.get() + size_t{4} * r * sw;
    uint8_t* to = texels.get() + size_t{4} * (sh - 1 - r) * tw;
    for (int x = 0; x < sw; ++x, from += 4, to += 4) {
      to[0] = from[0];
      to[1] = from[1];
      to[2] = from[2];
      to[3] = 255;
    }
  }
  textureTarget_ = layout.rectangle ? kRectangleTarget : GL_TEXTURE_2D;
  textureWidth_ = static_cast<float>(tw);
  textureHeight_ = static_cast<float>(layout.height);
  glEnable(textureTarget_);
  glLoadIdentity();
  drawing::ResetModelview();
  GLuint name = 0;
  glGenTextures(1, &name);
  textureName_ = name;
  pictureNumber_ = drawing::NextPictureNumber();
  glBindTexture(textureTarget_, textureName_);
  noteBound();
  linear_ = false;
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  uploadTexels(layout, texels.get());
  glTexParameteri(textureTarget_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(textureTarget_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(textureTarget_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(textureTarget_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  width_ = static_cast<float>(sw);
  height_ = static_cast<float>(sh);
  return true;
}

void ForgetPixelView() {
  pixelView = false;
  drawing::ForgetView();
}

void SetPixelExactDrawsForTesting(bool allowed) { exactDrawsAllowed = allowed; }

void KGraphic::SetScreenSize(int16_t width, int16_t height, int16_t depth) {
  screenWidth = width;
  screenHeight = height;
  screenDepth = depth;
  pixelView = false;
  drawing::SetScreenSize(width, height);
  SetTextureFiltering(false);
  if (!hasContext()) return;
  glEnable(GL_TEXTURE_2D);
  glShadeModel(GL_FLAT);
}

void KGraphic::SetTextureFiltering(bool linear) {
  textureFiltering = linear;
  if (!hasContext()) return;
  if (lastBound2D) lastBound2D->linear_ = linear;
  if (lastBoundRectangle && KScreen::HasTextureRectangle()) lastBoundRectangle->linear_ = linear;
}

void KGraphic::SetClearColor(float r, float g, float b, float a) {
  const float colour[4] = {r, g, b, a};
  std::copy(colour, colour + 4, clearColour);
  if (hasContext()) glClearColor(r, g, b, a);
}

void KGraphic::SetColor(float r, float g, float b, float a) {
  const float colour[4] = {r, g, b, a};
  std::copy(colour, colour + 4, drawColour);
  if (hasContext()) glColor4f(r, g, b, a);
}

void KGraphic::ResetView() { SetView(0, 0, 0, 1, false); }

void KGraphic::SetView(float x, float y, float angle, float zoom, bool clear) {
  if (!hasContext()) return;
  drawing::SetView(x, y, angle, zoom);
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  pixelView = angle == 0 && zoom == 1 && isWhole(x) && isWhole(y) && viewport[0] == 0 && viewport[1] == 0 &&
              viewport[2] == screenWidth && viewport[3] == screenHeight;
  glDisable(GL_DEPTH_TEST);
  if (!clear) return;
  DrawOp op;
  op.kind = DrawKind::clear;
  std::copy(clearColour, clearColour + 4, op.colour);
  drawing::Submit(op);
}
