/*
 * Draws textured quads through one of two small fragment programs instead of the fixed-function
 * pipeline. One program passes texels through; the other multiplies them by a colour uniform.
 * ready builds both programs the first time it sees a GL context and rebuilds them when the
 * current context changes. Use calls ready for each draw, then binds the right program or program
 * 0, caching both the bound program and the last colour uploaded to avoid redundant GL calls.
 * Release unbinds, but only while the context the programs belong to is current.
 */
#include "engine/SpriteProgram.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Texture coordinates come straight from the quad's corners; the colour is
// a uniform rather than the vertex colour, as the fast path takes inputs
// only for texture coordinates.
constexpr const char* kTexelSource =
    "uniform sampler2D picture;\n"
    "void main() { gl_FragColor = texture2D(picture, gl_TexCoord[0].xy); }\n";
// The draw's colour scales each texel, alpha included.
constexpr const char* kTintedSource =
    "uniform sampler2D picture;\n"
    "uniform vec4 colour;\n"
    "void main() { gl_FragColor = texture2D(picture, gl_TexCoord[0].xy) * colour; }\n";

// GL 2.0 entry points, looked up at run time through SDL, since they are not linked directly.
struct ProgramCalls {
  PFNGLCREATESHADERPROC createShader = nullptr;
  PFNGLSHADERSOURCEPROC shaderSource = nullptr;
  PFNGLCOMPILESHADERPROC compileShader = nullptr;
  PFNGLGETSHADERIVPROC getShaderiv = nullptr;
  PFNGLDELETESHADERPROC deleteShader = nullptr;
  PFNGLCREATEPROGRAMPROC createProgram = nullptr;
  PFNGLATTACHSHADERPROC attachShader = nullptr;
  PFNGLLINKPROGRAMPROC linkProgram = nullptr;
  PFNGLGETPROGRAMIVPROC getProgramiv = nullptr;
  PFNGLDELETEPROGRAMPROC deleteProgram = nullptr;
  PFNGLGETUNIFORMLOCATIONPROC getUniformLocation = nullptr;
  PFNGLUSEPROGRAMPROC useProgram = nullptr;
  PFNGLUNIFORM4FVPROC uniform4fv = nullptr;

  // Called again for each new context. False when any entry point is missing, which keeps the
  // programs unused.
  bool Load() {
    const auto get = [](const char* name) { return SDL_GL_GetProcAddress(name); };
    createShader = reinterpret_cast<PFNGLCREATESHADERPROC>(get("glCreateShader"));
    shaderSource = reinterpret_cast<PFNGLSHADERSOURCEPROC>(get("glShaderSource"));
    compileShader = reinterpret_cast<PFNGLCOMPILESHADERPROC>(get("glCompileShader"));
    getShaderiv = reinterpret_cast<PFNGLGETSHADERIVPROC>(get("glGetShaderiv"));
    deleteShader = reinterpret_cast<PFNGLDELETESHADERPROC>(get("glDeleteShader"));
    createProgram = reinterpret_cast<PFNGLCREATEPROGRAMPROC>(get("glCreateProgram"));
    attachShader = reinterpret_cast<PFNGLATTACHSHADERPROC>(get("glAttachShader"));
    linkProgram = reinterpret_cast<PFNGLLINKPROGRAMPROC>(get("glLinkProgram"));
    getProgramiv = reinterpret_cast<PFNGLGETPROGRAMIVPROC>(get("glGetProgramiv"));
    deleteProgram = reinterpret_cast<PFNGLDELETEPROGRAMPROC>(get("glDeleteProgram"));
    getUniformLocation = reinterpret_cast<PFNGLGETUNIFORMLOCATIONPROC>(get("glGetUniformLocation"));
    useProgram = reinterpret_cast<PFNGLUSEPROGRAMPROC>(get("glUseProgram"));
    uniform4fv = reinterpret_cast<PFNGLUNIFORM4FVPROC>(get("glUniform4fv"));
    return createShader && shaderSource && compileShader && getShaderiv && deleteShader && createProgram &&
           attachShader && linkProgram && getProgramiv && deleteProgram && getUniformLocation && useProgram &&
           uniform4fv;
  }

  // 0 when the driver refuses it: its draws then stay with the fixed
  // function.
  GLuint Build(const char* source) const {
    const GLuint shader = createShader(GL_FRAGMENT_SHADER);
    if (!shader) return 0;
    shaderSource(shader, 1, &source, nullptr);
    compileShader(shader);
    GLint compiled = GL_FALSE;
    getShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    // A program is created only from a shader that compiled.
    GLuint program = compiled == GL_TRUE ? createProgram() : 0;
    if (program) {
      attachShader(program, shader);
      linkProgram(program);
      GLint linked = GL_FALSE;
      getProgramiv(program, GL_LINK_STATUS, &linked);
      // A program that fails to link is deleted at once, so Build never returns a half-made
      // program.
      if (linked != GL_TRUE) {
        deleteProgram(program);
        program = 0;
      }
    }
    // The shader is also deleted when compiling or linking failed, so nothing is left behind.
    deleteShader(shader);  // kept by the program while it lives
    return program;
  }
};

// A single set of entry points, shared by every SpriteProgram and refilled whenever one of them
// meets a new context.
ProgramCalls calls;

// The fast path sets up each row of a draw anew: smoothed strips a few
// pixels wide (the water's) cost it more than they save.
bool thinAndSmoothed(const DrawOp& op) { return !op.exact && std::abs(op.right - op.left) < 8; }

}  // namespace

bool SpriteProgram::ready() {
  SDL_GLContext current = SDL_GL_GetCurrentContext();
  // Each call after the first in a context costs only a pointer comparison.
  if (current == context_) return usable_;
  // A new context: the old one's programs went with it.
  context_ = current;
  usable_ = false;
  // The old ids are dropped, not deleted, because they belonged to the lost context.
  texel_ = tinted_ = bound_ = 0;
  colourAt_ = -1;
  if (!current || !SDL_GL_ExtensionSupported("GL_ARB_fragment_shader") || !calls.Load()) return false;
  texel_ = calls.Build(kTexelSource);
  tinted_ = calls.Build(kTintedSource);
  colourAt_ = tinted_ ? calls.getUniformLocation(tinted_, "colour") : -1;
  // All three are needed; if any is missing, every draw in this context stays with the fixed
  // function.
  usable_ = texel_ && tinted_ && colourAt_ >= 0;
  // -1 makes the first tinted draw upload its colour, unless that colour is all -1.
  std::fill(colour_, colour_ + 4, -1.0f);
  return usable_;
}

void SpriteProgram::bind(uint32_t program) {
  // glUseProgram is skipped when that program is already bound.
  if (program == bound_) return;
  calls.useProgram(program);
  bound_ = program;
}

void SpriteProgram::Use(const DrawOp& op) {
  if (!ready()) return;
  // Non-quads, textures on the rectangle target and thin smoothed strips fall back to the fixed
  // function with program 0.
  if (op.kind != DrawKind::quad || op.target != GL_TEXTURE_2D || thinAndSmoothed(op)) {
    bind(0);
    return;
  }
  // A replacing draw ignores the colour, so the untinted program serves it.
  if (op.replace) {
    bind(texel_);
    return;
  }
  bind(tinted_);
  // The colour is compared byte for byte and uploaded only when it changed. tinted_ is bound just
  // above, so the uniform lands in that program.
  if (std::memcmp(colour_, op.colour, sizeof colour_) != 0) {
    calls.uniform4fv(colourAt_, 1, op.colour);
    std::copy(op.colour, op.colour + 4, colour_);
  }
}

void SpriteProgram::Release() {
  // With another context current, a GL call here would affect that context instead, so nothing is
  // done.
  if (context_ && context_ == SDL_GL_GetCurrentContext()) bind(0);
}
