#include "engine/WindowCopy.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstring>

#if defined(SDL_VIDEO_DRIVER_X11) && __has_include(<GL/glx.h>)
#include <GL/glx.h>
#define VESSA_HAS_GLX 1
#endif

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
  if (!copy_) return;
  for (const PixelRect& r : rects) copy_(display_, drawable_, r.left, r.bottom, r.right - r.left, r.top - r.bottom);
}
