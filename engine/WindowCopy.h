// Showing part of the window's back buffer without a swap (X11 with the
// GLX_MESA_copy_sub_buffer extension, which Mesa's software drivers offer).
// No swap means the back buffer keeps its pixels from frame to frame, and
// only the changed rectangles travel to the window.
#pragma once

#include <vector>

#include "engine/DrawList.h"

class WindowCopy {
 public:
  // False when the window's system or driver cannot copy part of a buffer.
  bool Open(void* sdlWindow);
  bool IsOpen() const { return copy_ != nullptr; }
  // Rectangles in OpenGL pixels of the back buffer (y upwards).
  void Show(const std::vector<PixelRect>& rects) const;

 private:
  using CopyCall = void (*)(void* display, unsigned long drawable, int x, int y, int width, int height);
  CopyCall copy_ = nullptr;
  void* display_ = nullptr;
  unsigned long drawable_ = 0;
};

// The regions Show copies for these rectangles: joined where a copy of
// their bounds carries at most twice their pixels and a little more, since
// each copy costs a round trip to the X server.
std::vector<PixelRect> CopyRegions(const std::vector<PixelRect>& rects);
