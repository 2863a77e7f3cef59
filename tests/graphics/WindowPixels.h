// Reads what Flip put into the window itself (not the 640 x 480 picture):
// on Mesa the back buffer still holds the frame just shown.
#pragma once

#include <SDL.h>
#include <SDL_opengl.h>

#include "tests/graphics/PictureFiles.h"

class WindowPixels {
 public:
  WindowPixels() {
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(SDL_GL_GetCurrentWindow()), &width_, &height_);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &picture_);
    bind_ = reinterpret_cast<void (*)(GLenum, GLuint)>(SDL_GL_GetProcAddress("glBindFramebuffer"));
    bind_(GL_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
  }
  ~WindowPixels() { bind_(GL_FRAMEBUFFER, static_cast<GLuint>(picture_)); }

  // y = 0 at the top of the window.
  Rgba at(int x, int y) const {
    Rgba c{};
    glReadPixels(x, height_ - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &c);
    return c;
  }

 private:
  int width_ = 0, height_ = 0;
  GLint picture_ = 0;
  void (*bind_)(GLenum, GLuint) = nullptr;
};

constexpr Rgba kBlack{0, 0, 0, 255};
