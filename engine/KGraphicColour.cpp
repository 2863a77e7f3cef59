/*
 * Hands the draw colour straight to OpenGL, and only while a context is current.
 */
#include <SDL.h>
#include <SDL_opengl.h>

#include "engine/KGraphic.h"

void KGraphic::SetColor(float r, float g, float b, float a) {
  if (SDL_GL_GetCurrentContext() != nullptr) glColor4f(r, g, b, a);
}
