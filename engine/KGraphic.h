// One picture of the game held as an OpenGL texture, drawn a source
// rectangle at a time, plus the screen-wide drawing state (screen size,
// filtering, clear colour and the 2D view).
#pragma once

#include <cstdint>

#include "engine/DrawList.h"
#include "engine/InkMap.h"

class KGraphic {
 public:
  KGraphic();
  ~KGraphic();
  KGraphic(const KGraphic&) = delete;
  KGraphic& operator=(const KGraphic&) = delete;

  // Reads a TGA (path contains ".tga") or else a JPEG and makes its texture.
  // Every failure shows a box and returns false, leaving the picture empty.
  // Every texture holds 8 bits a channel, whatever trueColour asks.
  bool LoadPicture(const char* path, bool useAlpha, bool keepPixels, bool trueColour);
  void FreePicture();
  float GetWidth() const { return width_; }
  float GetHeight() const { return height_; }

  // Source rectangles are in picture pixels; destinations are screen pixels
  // with the origin at the top left. Vertex positions are truncated.
  void Blit(float x1, float y1, float x2, float y2, int16_t x, int16_t y, bool flipX, bool flipY);
  void BlitAlpha(float x1, float y1, float x2, float y2, int16_t x, int16_t y, bool flipX, bool flipY);
  void StretchAlpha(float x1, float y1, float x2, float y2, float dx1, float dy1, float dx2, float dy2);
  void BlitEx(float x1, float y1, float x2, float y2, int16_t x, int16_t y, float angle, float zoom,
              float alpha, bool flipX, bool flipY);
  // Copies the frame drawn so far into this (empty) picture. False when
  // memory runs out.
  bool GrabScreen();

  static void SetScreenSize(int16_t width, int16_t height, int16_t depth);
  static void SetTextureFiltering(bool linear);
  static void SetClearColor(float r, float g, float b, float a);
  // The colour every later draw is multiplied by (BlitEx sets its own and
  // leaves opaque white behind). Callers that tint set it back to white.
  static void SetColor(float r, float g, float b, float a);
  static void ResetView();
  // Offset (x, y) in pixels with y upwards, then turned by angle degrees and
  // zoomed about the screen centre.
  static void SetView(float x, float y, float angle, float zoom, bool clear);

 private:
  // Tests look at the texture as it was made.
  friend class KGraphicProbe;

  void noteBound();
  DrawOp quad(float x1, float y1, float x2, float y2, int left, int top, int right, int bottom, bool flipX,
              bool flipY);
  void trimToInk(DrawOp& op) const;

  uint32_t textureName_ = 0;
  uint32_t pictureNumber_ = 0;
  bool linear_ = false;  // the filter last chosen while this texture was bound
  uint8_t* keptPixels_ = nullptr;
  InkMap ink_;
  uint16_t blendSource_;
  uint16_t blendDestination_;
  float textureWidth_ = 0;
  float textureHeight_ = 0;
  uint32_t textureTarget_;
  float width_ = 0;
  float height_ = 0;
};
