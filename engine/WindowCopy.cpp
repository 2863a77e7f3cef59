/*
 * Copies changed rectangles of the back buffer to an X11 window through glXCopySubBufferMESA. Open
 * finds that call for the SDL window and keeps the display and drawable it needs. Show merges the
 * rectangles with CopyRegions and copies each region. Without GLX at build time, Open returns
 * false and Show does nothing.
 */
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
  // Cleared first, so a failed Open leaves IsOpen false.
  copy_ = nullptr;
#ifdef VESSA_HAS_GLX
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!sdlWindow || !SDL_GetWindowWMInfo(static_cast<SDL_Window*>(sdlWindow), &info)) return false;
  if (info.subsystem != SDL_SYSWM_X11) return false;
  Display* display = info.info.x11.display;
  const char* extensions = glXQueryExtensionsString(display, DefaultScreen(display));
  if (!extensions || !std::strstr(extensions, "GLX_MESA_copy_sub_buffer")) return false;
  // A null lookup makes Open return false, even when the extension is listed.
  copy_ = reinterpret_cast<CopyCall>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
  display_ = display;
  drawable_ = info.info.x11.window;
#else
  (void)sdlWindow;
#endif
  return copy_ != nullptr;
}

void WindowCopy::Show(const std::vector<PixelRect>& rects) const {
  if (!copy_) return;
  for (const PixelRect& r : CopyRegions(rects))
    copy_(display_, drawable_, r.left, r.bottom, r.right - r.left, r.top - r.bottom);
}

std::vector<PixelRect> CopyRegions(const std::vector<PixelRect>& rects) {
  // Each copy waits for the X server to take it: rectangles are joined
  // while their bounds carry little more than the rectangles hold.
  struct Region {
    PixelRect bounds;
    int64_t area;
  };
  std::vector<Region> regions;
  for (const PixelRect& r : rects)
    if (!r.Empty()) regions.push_back({r, r.Area()});
  // Passes repeat until none of them joins anything, since grown bounds may now take in regions
  // that an earlier pass kept apart. held adds up the joined rectangles' own areas, not the area
  // of their bounds. Example: 100×100 squares at x 0 and x 200 hold 20000 pixels in 30000 of
  // bounds, which is under 40000 + 65536, so they join; two 10×10 squares 1000 pixels apart on
  // both axes do not.
  for (bool joined = true; joined;) {
    joined = false;
    for (size_t i = 0; i < regions.size(); ++i)
      for (size_t j = i + 1; j < regions.size();) {
        const PixelRect& a = regions[i].bounds;
        const PixelRect& b = regions[j].bounds;
        const PixelRect both{std::min(a.left, b.left), std::min(a.bottom, b.bottom), std::max(a.right, b.right),
                             std::max(a.top, b.top)};
        const int64_t held = regions[i].area + regions[j].area;
        if (both.Area() > 2 * held + kSpareArea) {
          ++j;
          continue;
        }
        regions[i] = {both, held};
        // j stays where it is after the erase, because the next region has moved into its place.
        regions.erase(regions.begin() + static_cast<std::ptrdiff_t>(j));
        joined = true;
      }
  }
  std::vector<PixelRect> out;
  for (const Region& r : regions) out.push_back(r.bounds);
  return out;
}
