#include "engine/DrawRecorder.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/KScreen.h"
#include "engine/ScreenDetails.h"
#include "engine/SpriteProgram.h"

namespace {

#ifndef GL_TEXTURE_RECTANGLE_ARB
constexpr GLenum GL_TEXTURE_RECTANGLE_ARB = 0x84F5;
#endif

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

struct View {
  bool known = false;
  float x = 0, y = 0, angle = 0, zoom = 1;
  bool identity = false;

  bool operator==(const View& o) const {
    return known == o.known && x == o.x && y == o.y && angle == o.angle && zoom == o.zoom && identity == o.identity;
  }
};

// The test's check of every frame against a full redraw in the same picture
// (the rasterizer's rounding depends on the kind of buffer): the picture as
// the frame began is kept aside; at the flip the tracked result is read, the
// kept picture put back, every draw of the frame made over it, and the two
// compared. The full redraw stays, so each frame starts from a true picture.
class Checker {
 public:
  bool on = false;
  DamageCheck figures;

  void Start();
  void Stop();
  void Compare(int64_t drawn, bool presented);

 private:
  void copy(GLuint from, GLuint to) const;

  PFNGLBINDFRAMEBUFFERPROC bind_ = nullptr;
  PFNGLBLITFRAMEBUFFERPROC blit_ = nullptr;
  GLuint frameBuffer_ = 0, colourBuffer_ = 0;
};

int screenWidth = 0, screenHeight = 0;
bool tracking = false;
bool drawingAtOnce = false;  // this frame: since DrawPending, or its view was unknown
// The lists outlive every picture: pictures held in other files' statics
// are freed at exit, after this file's own statics are gone.
struct Lists {
  FrameList current, previous;
  DamageMap damage;
  std::vector<GLuint> releasedTextures;
  std::vector<DrawOp> checkedOps;  // every draw of the frame, while checking
};
Lists& lists() {
  static Lists* kept = new Lists;
  return *kept;
}
View logicalView, loadedView;
ExactSampler exactSampler;
SpriteProgram spriteProgram;
bool spriteProgramsAllowed = true;
uint32_t pictureNumbers = 0;
Checker checker;

void loadView(const View& v) {
  if (!v.known || v == loadedView) return;
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, screenWidth, 0, screenHeight, -100, 100);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  if (!v.identity) {
    const int halfWidth = screenWidth / 2, halfHeight = screenHeight / 2;
    glTranslatef(halfWidth, halfHeight, 0);
    glRotatef(v.angle, 0, 0, 1);
    glScalef(v.zoom, v.zoom, 1);
    glTranslatef(-halfWidth, -halfHeight, 0);
    glTranslatef(v.x, v.y, 0);
  }
  loadedView = v;
}

View viewOf(const DrawOp& op) {
  return {true, op.viewX, op.viewY, op.viewAngle, op.viewZoom, op.viewIdentity != 0};
}

void texCoord(const DrawOp& op, float x, float y) {
  if (op.target == GL_TEXTURE_2D) glTexCoord2f(x / op.textureWidth, y / op.textureHeight);
  else glTexCoord2f(x, y);
}

void quadVertices(const DrawOp& op) {
  const float x1 = op.sx1, y1 = op.sy1, x2 = op.sx2, y2 = op.sy2;
  // Source corners by the mirror flags: top-left, bottom-left, bottom-right,
  // top-right.
  const float lx = op.flipX ? x2 : x1, rx = op.flipX ? x1 : x2;
  const float ty = op.flipY ? y2 : y1, by = op.flipY ? y1 : y2;
  const float sx[4] = {lx, lx, rx, rx}, sy[4] = {ty, by, by, ty};
  const int vx[4] = {op.left, op.left, op.right, op.right};
  const int vy[4] = {op.top, op.bottom, op.bottom, op.top};
  for (int i = 0; i < 4; ++i) {
    texCoord(op, sx[i], sy[i]);
    glVertex3i(vx[i], vy[i], 0);
  }
}

// Quads of one picture in one state go to the driver between one glBegin
// and glEnd: the software rasterizer sets up each draw call anew.
struct Batch {
  bool open = false;
  DrawOp first;
};
Batch batch;

bool batchable(const DrawOp& a, const DrawOp& b) {
  return !a.turned && !b.turned && a.picture == b.picture && a.texture == b.texture && a.target == b.target &&
         a.textureWidth == b.textureWidth && a.textureHeight == b.textureHeight && a.blend == b.blend &&
         a.blendSource == b.blendSource && a.blendDestination == b.blendDestination && a.replace == b.replace &&
         a.exact == b.exact && a.linear == b.linear && std::memcmp(a.colour, b.colour, sizeof a.colour) == 0 &&
         a.viewX == b.viewX && a.viewY == b.viewY && a.viewAngle == b.viewAngle && a.viewZoom == b.viewZoom &&
         a.viewIdentity == b.viewIdentity;
}

void closeBatch() {
  if (!batch.open) return;
  glEnd();
  batch.open = false;
}

// The texture environment and the scissor switch as last set here (only
// these draws use them). Setting them for every draw would end the driver's
// batch of quads each time; each frame leaves them at OpenGL's defaults.
struct DrawState {
  bool replace = false;
  bool scissor = false;
};
DrawState drawState;

void setReplace(bool on) {
  if (on == drawState.replace) return;
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, on ? GL_REPLACE : GL_MODULATE);
  drawState.replace = on;
}

void setScissor(bool on) {
  if (on == drawState.scissor) return;
  closeBatch();
  if (on) glEnable(GL_SCISSOR_TEST);
  else glDisable(GL_SCISSOR_TEST);
  drawState.scissor = on;
}

void restoreDrawState() {
  closeBatch();
  setReplace(false);
  setScissor(false);
  spriteProgram.Release();
}

// In a batch (`batching`), the quad may stay open for the next one.
void execute(const DrawOp& op, bool viewKnown, bool batching = false) {
  if (batching && batch.open && batchable(batch.first, op)) {
    quadVertices(op);
    return;
  }
  closeBatch();
  if (op.kind == DrawKind::clear) {
    glClearColor(op.colour[0], op.colour[1], op.colour[2], op.colour[3]);
    glClear(GL_COLOR_BUFFER_BIT);
    return;
  }
  if (viewKnown) loadView(viewOf(op));
  if (op.blend) {
    glEnable(GL_BLEND);
    glBlendFunc(op.blendSource, op.blendDestination);
  } else {
    glDisable(GL_BLEND);
  }
  glColor4fv(op.colour);
  const GLenum other = op.target == GL_TEXTURE_2D ? GL_TEXTURE_RECTANGLE_ARB : GL_TEXTURE_2D;
  if (other == GL_TEXTURE_2D || KScreen::HasTextureRectangle()) glDisable(other);
  glEnable(op.target);
  glBindTexture(op.target, op.texture);
  const GLint filter = op.linear ? GL_LINEAR : GL_NEAREST;
  glTexParameteri(op.target, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(op.target, GL_TEXTURE_MIN_FILTER, filter);
  exactSampler.Use(op.exact != 0);
  setReplace(op.replace != 0);
  if (spriteProgramsAllowed) spriteProgram.Use(op);
  else spriteProgram.Release();
  if (op.turned) {
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslatef(op.turnX, op.turnY, 0);
    if (op.turnAngle != 0) glRotatef(op.turnAngle, 0, 0, 1);
    if (op.turnZoom != 1) glScalef(op.turnZoom, op.turnZoom, 1);
  }
  glBegin(GL_QUADS);
  quadVertices(op);
  if (batching && !op.turned) {
    batch = {true, op};
    return;
  }
  glEnd();
  if (op.turned) glPopMatrix();
}

void drawAll(const std::vector<DrawOp>& ops) {
  for (const DrawOp& op : ops) execute(op, true, true);
  restoreDrawState();
}

// The part of a pixel-exact draw inside `part` (screen pixels within its
// bounds): the quad cut there, the source cut with it texel for texel, so
// each pixel shows the texel it shows in the whole draw.
DrawOp cutTo(const DrawOp& op, const PixelRect& part) {
  const float dx = op.viewIdentity ? 0 : op.viewX, dy = op.viewIdentity ? 0 : op.viewY;
  DrawOp cut = op;
  cut.left = part.left - static_cast<int32_t>(dx);
  cut.right = part.right - static_cast<int32_t>(dx);
  cut.bottom = part.bottom - static_cast<int32_t>(dy);
  cut.top = part.top - static_cast<int32_t>(dy);
  // Texel columns counted from the side the quad's left edge shows, rows
  // from the side its top edge shows (the other side when mirrored).
  const float fromLeft = static_cast<float>(cut.left - op.left), toRight = static_cast<float>(op.right - cut.right);
  const float fromTop = static_cast<float>(op.top - cut.top), toBottom = static_cast<float>(cut.bottom - op.bottom);
  cut.sx1 = op.sx1 + (op.flipX ? toRight : fromLeft);
  cut.sx2 = op.sx2 - (op.flipX ? fromLeft : toRight);
  cut.sy1 = op.sy1 + (op.flipY ? toBottom : fromTop);
  cut.sy2 = op.sy2 - (op.flipY ? fromTop : toBottom);
  return cut;
}

PixelRect intersection(const PixelRect& a, const PixelRect& b) {
  return {std::max(a.left, b.left), std::max(a.bottom, b.bottom), std::min(a.right, b.right),
          std::min(a.top, b.top)};
}

// Each op only inside the boxes it reaches; the boxes are disjoint, so no
// pixel sees a draw twice. The ops go in their order, each over all its
// boxes, so runs of one state stay one batch across the boxes: a pixel-exact
// draw is cut to each box (and to its ink), one that is not lies wholly
// inside one box and is drawn whole, and only a clear needs the scissor.
void drawDamage(const std::vector<DrawOp>& ops, const DamageMap& map) {
  if (map.All()) {
    drawAll(ops);
    return;
  }
  const std::vector<PixelRect> boxes = ScissorBoxes(map, ops);
  for (const DrawOp& op : ops) {
    for (const PixelRect& r : boxes) {
      if (!op.bounds.Overlaps(r)) continue;
      if (op.kind == DrawKind::clear) {
        closeBatch();
        glScissor(r.left, r.bottom, r.right - r.left, r.top - r.bottom);
        setScissor(true);
        execute(op, true, true);
      } else if (op.exact && !op.turned) {
        setScissor(false);
        execute(cutTo(op, intersection(op.bounds, r)), true, true);
      } else {
        setScissor(false);
        execute(op, true, true);
        break;
      }
    }
  }
  restoreDrawState();
}

// Draws the frame kept so far where it can differ from the last one's
// picture. False when that is nowhere.
bool drawKept() {
  TrimToLastCover(lists().current, screenWidth, screenHeight);
  lists().damage.Reset(screenWidth, screenHeight);
  FindDamage(lists().previous, lists().current, lists().damage);
  if (lists().damage.Empty()) return false;
  drawDamage(lists().current.ops, lists().damage);
  return true;
}

void deleteReleasedTextures() {
  if (!lists().releasedTextures.empty() && SDL_GL_GetCurrentContext())
    glDeleteTextures(static_cast<GLsizei>(lists().releasedTextures.size()), lists().releasedTextures.data());
  lists().releasedTextures.clear();
}

void Checker::Start() {
  if (on || !SDL_GL_GetCurrentContext()) return;
  bind_ = reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(SDL_GL_GetProcAddress("glBindFramebuffer"));
  blit_ = reinterpret_cast<PFNGLBLITFRAMEBUFFERPROC>(SDL_GL_GetProcAddress("glBlitFramebuffer"));
  auto genFramebuffers = reinterpret_cast<PFNGLGENFRAMEBUFFERSPROC>(SDL_GL_GetProcAddress("glGenFramebuffers"));
  auto genRenderbuffers = reinterpret_cast<PFNGLGENRENDERBUFFERSPROC>(SDL_GL_GetProcAddress("glGenRenderbuffers"));
  auto bindRenderbuffer = reinterpret_cast<PFNGLBINDRENDERBUFFERPROC>(SDL_GL_GetProcAddress("glBindRenderbuffer"));
  auto storage = reinterpret_cast<PFNGLRENDERBUFFERSTORAGEPROC>(SDL_GL_GetProcAddress("glRenderbufferStorage"));
  auto attach =
      reinterpret_cast<PFNGLFRAMEBUFFERRENDERBUFFERPROC>(SDL_GL_GetProcAddress("glFramebufferRenderbuffer"));
  if (!bind_ || !blit_ || !genFramebuffers || !genRenderbuffers || !bindRenderbuffer || !storage || !attach) return;
  GLint game = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &game);
  genRenderbuffers(1, &colourBuffer_);
  bindRenderbuffer(GL_RENDERBUFFER, colourBuffer_);
  storage(GL_RENDERBUFFER, GL_RGBA8, screenWidth, screenHeight);
  genFramebuffers(1, &frameBuffer_);
  bind_(GL_FRAMEBUFFER, frameBuffer_);
  attach(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colourBuffer_);
  bind_(GL_FRAMEBUFFER, static_cast<GLuint>(game));
  copy(static_cast<GLuint>(game), frameBuffer_);
  figures = DamageCheck();
  lists().checkedOps.clear();
  on = true;
}

void Checker::Stop() {
  if (!on) return;
  on = false;
  lists().checkedOps.clear();
  if (!SDL_GL_GetCurrentContext()) return;
  auto deleteFramebuffers =
      reinterpret_cast<PFNGLDELETEFRAMEBUFFERSPROC>(SDL_GL_GetProcAddress("glDeleteFramebuffers"));
  auto deleteRenderbuffers =
      reinterpret_cast<PFNGLDELETERENDERBUFFERSPROC>(SDL_GL_GetProcAddress("glDeleteRenderbuffers"));
  if (deleteFramebuffers) deleteFramebuffers(1, &frameBuffer_);
  if (deleteRenderbuffers) deleteRenderbuffers(1, &colourBuffer_);
  frameBuffer_ = colourBuffer_ = 0;
}

void Checker::copy(GLuint from, GLuint to) const {
  GLint game = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &game);
  bind_(GL_READ_FRAMEBUFFER, from);
  bind_(GL_DRAW_FRAMEBUFFER, to);
  blit_(0, 0, screenWidth, screenHeight, 0, 0, screenWidth, screenHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  bind_(GL_FRAMEBUFFER, static_cast<GLuint>(game));
}

void Checker::Compare(int64_t drawn, bool presented) {
  if (!on) return;
  const int width = screenWidth, height = screenHeight;
  GLint game = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &game);
  std::vector<uint8_t> tracked(size_t{4} * width * height), full(tracked.size());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, tracked.data());
  copy(frameBuffer_, static_cast<GLuint>(game));
  drawAll(lists().checkedOps);
  lists().checkedOps.clear();
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, full.data());
  copy(static_cast<GLuint>(game), frameBuffer_);
  ++figures.frames;
  figures.drawnPixels += drawn;
  figures.framePixels += int64_t{width} * height;
  figures.presented += presented;
  int64_t off = 0;
  for (size_t i = 0; i < tracked.size(); i += 4) off += std::memcmp(&tracked[i], &full[i], 3) != 0;
  if (off == 0) return;
  if (figures.differingFrames++ == 0) figures.firstDifferingFrame = figures.frames;
  figures.differingPixels += off;
}

}  // namespace

void SetDamageCheckForTesting(bool on) {
  if (on) {
    checker.Start();
    lists().previous.known = false;
  } else {
    checker.Stop();
  }
}

DamageCheck GetDamageCheckForTesting() { return checker.figures; }

void SetSpriteProgramsForTesting(bool allowed) { spriteProgramsAllowed = allowed; }

namespace drawing {

void SetScreenSize(int width, int height) {
  screenWidth = width;
  screenHeight = height;
  lists().previous.known = false;
}

void SetTracking(bool on) {
  if (on == tracking) return;
  DrawPending();
  tracking = on;
  lists().previous.known = false;
}

bool Tracking() { return tracking; }

void SetView(float x, float y, float angle, float zoom) { logicalView = {true, x, y, angle, zoom, false}; }

void ResetModelview() {
  logicalView.identity = true;
  loadedView.known = false;
}

void ForgetView() {
  logicalView.known = false;
  loadedView.known = false;
}

void Submit(DrawOp op) {
  if (op.kind == DrawKind::quad) {
    op.viewX = logicalView.x;
    op.viewY = logicalView.y;
    op.viewAngle = logicalView.angle;
    op.viewZoom = logicalView.zoom;
    op.viewIdentity = logicalView.identity;
  }
  op.bounds = DrawBounds(op, screenWidth, screenHeight);
  if (checker.on) lists().checkedOps.push_back(op);
  if (tracking && !drawingAtOnce && !logicalView.known && op.kind == DrawKind::quad) DrawPending();
  if (!tracking || drawingAtOnce) {
    execute(op, logicalView.known);
    return;
  }
  lists().current.ops.push_back(op);
}

void DrawPending() {
  if (!tracking || drawingAtOnce) return;
  drawKept();
  lists().current.ops.clear();
  drawingAtOnce = true;
}

bool FinishFrame() {
  if (!tracking || drawingAtOnce) {
    restoreDrawState();
    drawingAtOnce = false;
    lists().previous.known = false;
    lists().current.ops.clear();
    if (tracking) {
      lists().damage.Reset(screenWidth, screenHeight);
      lists().damage.AddAll();
    }
    checker.Compare(int64_t{screenWidth} * screenHeight, true);
    deleteReleasedTextures();
    return true;
  }
  const bool changed = drawKept();
  if (checker.on) checker.Compare(changed ? lists().damage.Area() : 0, changed);
  std::swap(lists().previous, lists().current);
  lists().previous.known = true;
  lists().current.ops.clear();
  deleteReleasedTextures();
  return changed;
}

const DamageMap& FrameDamage() { return lists().damage; }

const std::vector<DrawOp>& FrameDraws() {
  static const std::vector<DrawOp> none;
  return lists().previous.known ? lists().previous.ops : none;
}

void ForgetPicture() { lists().previous.known = false; }

void ReleaseTexture(uint32_t name) {
  lists().releasedTextures.push_back(name);
  if (!tracking || (lists().current.ops.empty() && !checker.on)) deleteReleasedTextures();
}

uint32_t NextPictureNumber() { return ++pictureNumbers; }

void ForgetContext() {
  lists().current = FrameList();
  lists().previous = FrameList();
  lists().releasedTextures.clear();
  loadedView.known = false;
  drawState = DrawState();
  drawingAtOnce = false;
  checker.Stop();
}

}  // namespace drawing
