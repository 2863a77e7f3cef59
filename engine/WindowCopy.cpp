#include "engine/WindowCopy.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(SDL_VIDEO_DRIVER_X11) && __has_include(<GL/glx.h>)
#include <GL/glx.h>
#define VESSA_HAS_GLX 1
#endif

namespace {

// Pixels a copy may carry in vain to save a round trip to the X server.
constexpr int64_t kSpareArea = 64 * 1024;

}  // namespace

bool WindowCopy::Open(void* sdlWindow) {
  copy_ = nullptr;
#ifdef VESSA_HAS_GLX
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!sdlWindow || !SDL_GetWindowWMInfo(static_cast<SDL_Window*>(sdlWindow), &info)) return false;
  if (info.subsystem != SDL_SYSWM_X11) return false;
  Display* display = info.info.x11.display;
  const char* extensions = glXQueryExtensionsString(display, DefaultScreen(display));
  if (!extensions || !std::strstr(extensions, "GLX_MESA_copy_sub_buffer")) return false;
  copy_ = reinterpret_cast<CopyCall>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
  display_ = display;
  drawable_ = info.info.x11.window;
#else
  (void)sdlWindow;
#endif
  return copy_ != nullptr;
}

void WindowCopy::Show(const std::vector<PixelRect>& rects) const {
  if (!copy_ || rects.empty()) return;
  // Each copy waits for the X server to take it: one copy of the rectangles'
  // bounds, unless that would carry much more than they hold.
  PixelRect bounds = rects[0];
  int64_t area = 0;
  for (const PixelRect& r : rects) {
    bounds.left = std::min(bounds.left, r.left);
    bounds.bottom = std::min(bounds.bottom, r.bottom);
    bounds.right = std::max(bounds.right, r.right);
    bounds.top = std::max(bounds.top, r.top);
    area += int64_t{r.right - r.left} * (r.top - r.bottom);
  }
  const int64_t boundsArea = int64_t{bounds.right - bounds.left} * (bounds.top - bounds.bottom);
  if (boundsArea <= 2 * area + kSpareArea) {
    copy_(display_, drawable_, bounds.left, bounds.bottom, bounds.right - bounds.left, bounds.top - bounds.bottom);
    return;
  }
  for (const PixelRect& r : rects) copy_(display_, drawable_, r.left, r.bottom, r.right - r.left, r.top - r.bottom);
}
