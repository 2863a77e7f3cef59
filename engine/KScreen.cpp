#include "engine/KScreen.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/DrawRecorder.h"
#include "engine/FramePacer.h"
#include "engine/KControls.h"
#include "engine/KGraphic.h"
#include "engine/KSystem.h"
#include "engine/PixelView.h"
#include "engine/QuitSignals.h"
#include "engine/ScreenDetails.h"
#include "engine/TgaReader.h"
#include "engine/WindowCopy.h"
#include "engine/WindowManager.h"

namespace {

constexpr uint32_t kFramePeriod = 14;

// The framebuffer-object entry points come from the driver at run time.
struct FramebufferCalls {
  PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
  PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
  PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
  PFNGLFRAMEBUFFERTEXTURE2DPROC framebufferTexture2D = nullptr;
  PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;
  PFNGLBLITFRAMEBUFFERPROC blitFramebuffer = nullptr;

  bool Load() {
    auto get = [](const char* name) { return SDL_GL_GetProcAddress(name); };
    genFramebuffers = reinterpret_cast<PFNGLGENFRAMEBUFFERSPROC>(get("glGenFramebuffers"));
    deleteFramebuffers = reinterpret_cast<PFNGLDELETEFRAMEBUFFERSPROC>(get("glDeleteFramebuffers"));
    bindFramebuffer = reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(get("glBindFramebuffer"));
    framebufferTexture2D = reinterpret_cast<PFNGLFRAMEBUFFERTEXTURE2DPROC>(get("glFramebufferTexture2D"));
    checkFramebufferStatus = reinterpret_cast<PFNGLCHECKFRAMEBUFFERSTATUSPROC>(get("glCheckFramebufferStatus"));
    blitFramebuffer = reinterpret_cast<PFNGLBLITFRAMEBUFFERPROC>(get("glBlitFramebuffer"));
    return genFramebuffers && deleteFramebuffers && bindFramebuffer && framebufferTexture2D &&
           checkFramebufferStatus && blitFramebuffer;
  }
};

// Program-wide: one window per process. Constant-initialised, so it is ready
// before any static constructor runs.
SDL_Window* window = nullptr;
SDL_GLContext context = nullptr;
bool quitRequested = false;
bool accelerated = false;
bool textureRectangle = false;
int textureRectangleOverride = -1;
bool textureAnySize = false;
int textureAnySizeOverride = -1;
int focusCanReturnOverride = -1;
bool active = true;
uint64_t flips = 0;
uint64_t lastPresent = 0;
int pictureWidth = 0;
int pictureHeight = 0;
// A windowed game's window can be resized and maximised; the picture is
// placed in it in whole steps where they fit.
bool windowedMode = false;
bool sizeRequested = false;
KWindowSize requestedSize;
// The size to remember: the last one the window had while neither maximised
// nor full screen.
KWindowSize normalSize;
Letterbox placement;
FramebufferCalls fb;
GLuint frameBuffer = 0;
// The off-screen picture is used while the window is not exactly its size,
// and for damage tracking when the window cannot take changed rectangles
// (tracking needs a picture that keeps its pixels from frame to frame);
// otherwise the game draws straight into the window's back buffer, which
// spares a copy per flip.
bool offscreen = false;
// With damage tracking on an unscaled window: the back buffer is the picture,
// never swapped, and only the changed rectangles are copied to the window.
WindowCopy windowCopy;
bool copyingChanges = false;
bool softwareRenderer = false;
int trackingOverride = -1;
// Flips that show the whole picture even when the frame did not change it:
// the window lost its pixels (exposed), or its buffers take a new size,
// which the driver applies one frame late.
int wholePresents = 1;
GLuint colourBuffer = 0;
FramePacer pacer(kFramePeriod, KClock::GetMilliseconds);

bool isOurWindow(const SDL_WindowEvent& e) { return window && e.windowID == SDL_GetWindowID(window); }

std::string lowerCase(const GLubyte* text) {
  std::string s = text ? reinterpret_cast<const char*>(text) : "";
  if (s.size() > 2047) s.resize(2047);
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

void setColourRequest(int16_t bitsPerPixel) {
  // A 16-bit request asks for at least 5-6-5; the desktop's depth stays.
  if (bitsPerPixel == 16) {
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 6);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 5);
  } else if (bitsPerPixel >= 24 || bitsPerPixel == -1) {
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  }
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
}

// The window with an OpenGL-capable visual: first an accelerated one, then
// any. When no visual fits, a plain window, so the game can still tell the
// player; nullptr only when no window can be made at all.
SDL_Window* openWindow(int width, int height, int16_t bitsPerPixel, Uint32 flags, const char* title,
                       bool& hasVisual) {
  SDL_GL_ResetAttributes();
  setColourRequest(bitsPerPixel);
  SDL_GL_SetAttribute(SDL_GL_ACCELERATED_VISUAL, 1);
  accelerated = true;
  hasVisual = true;
  const int x = SDL_WINDOWPOS_CENTERED;
  const int y = SDL_WINDOWPOS_CENTERED;
  if (SDL_Window* w = SDL_CreateWindow(title, x, y, width, height, flags | SDL_WINDOW_OPENGL)) return w;
  accelerated = false;
  SDL_GL_ResetAttributes();
  setColourRequest(bitsPerPixel);
  if (SDL_Window* w = SDL_CreateWindow(title, x, y, width, height, flags | SDL_WINDOW_OPENGL)) return w;
  hasVisual = false;
  return SDL_CreateWindow(title, x, y, width, height, flags);
}

void setWindowIcon() {
  PictureBuffer icon = ReadWholeFile(MakeFullPath("data\\gfx\\icon.tga"), false);
  if (!icon || !CheckPicture(icon, "", false)) return;
  TextureLayout layout{false, icon.Width(), icon.Height()};
  std::unique_ptr<uint8_t[]> texels(new (std::nothrow) uint8_t[size_t{4} * layout.width * layout.height]());
  if (!texels) return;
  BuildTexels(icon, layout, texels.get());
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(texels.get(), layout.width, layout.height, 32,
                                                            layout.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return;
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
}

// The windowed size to open at: the one asked for when it fits the
// desktop's free area, else the largest whole multiple of the picture.
void chooseOpeningSize(int& width, int& height) {
  SDL_Rect area{};
  if (!sizeRequested || SDL_GetDisplayUsableBounds(0, &area) != 0) return;
  const KWindowSize& r = requestedSize;
  if (r.width >= width / 2 && r.height >= height / 2 && r.width <= area.w && r.height <= area.h) {
    width = r.width;
    height = r.height;
    return;
  }
  const int multiple = WindowMultiple(area.w, area.h, width, height);
  width *= multiple;
  height *= multiple;
}

void noteWindowSize() {
  if (!window || !windowedMode) return;
  if (SDL_GetWindowFlags(window) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN)) return;
  SDL_GetWindowSize(window, &normalSize.width, &normalSize.height);
}

void deleteFrameBuffer() {
  fb.deleteFramebuffers(1, &frameBuffer);
  glDeleteTextures(1, &colourBuffer);
  frameBuffer = colourBuffer = 0;
}

// The off-screen 640 x 480 picture the game draws into: a texture kept blue
// first, as a window's pixels are, since the software rasterizer's fast path
// for sprites draws only into such pictures (a renderbuffer would be red
// first).
bool createFrameBuffer() {
  if (!fb.Load()) return false;
  glGenTextures(1, &colourBuffer);
  glBindTexture(GL_TEXTURE_2D, colourBuffer);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, pictureWidth, pictureHeight, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
  glBindTexture(GL_TEXTURE_2D, 0);
  fb.genFramebuffers(1, &frameBuffer);
  fb.bindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
  fb.framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colourBuffer, 0);
  const bool complete = fb.checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  fb.bindFramebuffer(GL_FRAMEBUFFER, 0);  // updatePlacement chooses where the game draws
  if (complete) return true;
  deleteFrameBuffer();
  return false;
}

// Places the picture in the window and tells the mouse where it is.
void updatePlacement() {
  if (!window) return;
  int drawableWidth = 0, drawableHeight = 0, windowWidth = 0, windowHeight = 0;
  SDL_GetWindowSize(window, &windowWidth, &windowHeight);
  if (context) {
    SDL_GL_GetDrawableSize(window, &drawableWidth, &drawableHeight);
  } else {
    drawableWidth = windowWidth;
    drawableHeight = windowHeight;
  }
  if (frameBuffer) {
    placement = windowedMode ? FitPictureInSteps(drawableWidth, drawableHeight, pictureWidth, pictureHeight)
                             : FitPicture(drawableWidth, drawableHeight, pictureWidth, pictureHeight);
  } else {
    // Drawn straight into the window, unscaled, at its bottom-left corner.
    placement = {0, drawableHeight - pictureHeight, pictureWidth, pictureHeight};
  }
  const bool scale = drawableWidth != pictureWidth || drawableHeight != pictureHeight;
  copyingChanges = context && drawing::Tracking() && windowCopy.IsOpen() && !scale;
  const bool useOffscreen = frameBuffer && (scale || (drawing::Tracking() && !copyingChanges));
  if (context && useOffscreen != offscreen) fb.bindFramebuffer(GL_FRAMEBUFFER, useOffscreen ? frameBuffer : 0);
  offscreen = useOffscreen;
  wholePresents = 2;
  drawing::ForgetPicture();
  // The mouse speaks window coordinates, which differ on high-density screens.
  double sx = drawableWidth > 0 ? double(windowWidth) / drawableWidth : 1.0;
  double sy = drawableHeight > 0 ? double(windowHeight) / drawableHeight : 1.0;
  SetInputViewport(int(placement.x * sx), int(placement.y * sy), int(placement.width * sx),
                   int(placement.height * sy));
}

void present() {
  if (!window || !context) return;
  wholePresents = std::max(wholePresents - 1, 0);
  if (copyingChanges) {
    windowCopy.Show({{0, 0, pictureWidth, pictureHeight}});
    return;
  }
  if (offscreen) {
    int drawableWidth = 0, drawableHeight = 0;
    SDL_GL_GetDrawableSize(window, &drawableWidth, &drawableHeight);
    GLfloat clearColour[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
    fb.bindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    const Letterbox& p = placement;
    if (p.width != drawableWidth || p.height != drawableHeight) {
      glClearColor(0, 0, 0, 1);  // the bars
      glClear(GL_COLOR_BUFFER_BIT);
    }
    const int bottom = drawableHeight - p.y - p.height;
    const bool wholeScale = p.width % pictureWidth == 0 && p.width / pictureWidth * pictureHeight == p.height;
    fb.blitFramebuffer(0, 0, pictureWidth, pictureHeight, p.x, bottom, p.x + p.width, bottom + p.height,
                       GL_COLOR_BUFFER_BIT, wholeScale ? GL_NEAREST : GL_LINEAR);
    glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
  }
  SDL_GL_SwapWindow(window);
  if (offscreen) fb.bindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
}

// The quit message also ends the wait of an inactive window: it is how a
// logout reaches the game.
void handleEvent(const SDL_Event& e, bool inWait) {
  if (e.type == SDL_QUIT) {
    quitRequested = true;
    return;
  }
  if (e.type != SDL_WINDOWEVENT || !isOurWindow(e.window)) return;
  switch (e.window.event) {
    case SDL_WINDOWEVENT_CLOSE:
      quitRequested = true;  // the window itself stays until the program ends
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      active = true;
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      active = false;
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      noteWindowSize();
      updatePlacement();
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      wholePresents = std::max(wholePresents, 1);
      // While the game waits in the background nobody flips; show the last
      // frame again (only the off-screen picture still holds it).
      if (inWait && (offscreen || copyingChanges)) present();
      break;
    default:
      break;
  }
}

// Full screen keeps the desktop's mode; the picture is scaled into it. With
// no window manager to honour the request, a frameless window covers the
// display instead.
void goFullScreen() {
  if (HasWindowManager(window)) {
    SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    return;
  }
  SDL_Rect display{};
  if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window), 0), &display) != 0) return;
  SDL_SetWindowBordered(window, SDL_FALSE);
  SDL_SetWindowSize(window, display.w, display.h);
  SDL_SetWindowPosition(window, display.x, display.y);
}

void setupPerspective(int width, int height) {
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  const double top = 0.1 * std::tan(45.0 / 2 * M_PI / 180.0);
  const double right = top * width / height;
  glFrustum(-right, right, -top, top, 0.1, 100.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glShadeModel(GL_SMOOTH);
  glClearColor(0, 0, 0, 1);
  glClearDepth(1.0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  ForgetPixelView();
}

// Software rasterizers spend a frame filling pixels; tracking draws only
// the changed ones. On graphics hardware the bookkeeping would cost more
// than it spares.
void chooseDamageTracking() {
  const bool wanted = trackingOverride >= 0 ? trackingOverride == 1 : softwareRenderer;
  if (context && wanted && !windowCopy.IsOpen()) windowCopy.Open(window);
  drawing::SetTracking(context && (frameBuffer || windowCopy.IsOpen()) && wanted);
  updatePlacement();
}

}  // namespace

Letterbox FitPicture(int windowWidth, int windowHeight, int width, int height) {
  Letterbox box;
  if (width <= 0 || height <= 0 || windowWidth <= 0 || windowHeight <= 0) return box;
  if (int64_t{windowWidth} * height >= int64_t{windowHeight} * width) {
    box.height = windowHeight;
    box.width = static_cast<int>(int64_t{windowHeight} * width / height);
  } else {
    box.width = windowWidth;
    box.height = static_cast<int>(int64_t{windowWidth} * height / width);
  }
  box.x = (windowWidth - box.width) / 2;
  box.y = (windowHeight - box.height) / 2;
  return box;
}

Letterbox FitPictureInSteps(int windowWidth, int windowHeight, int width, int height) {
  const Letterbox smooth = FitPicture(windowWidth, windowHeight, width, height);
  if (smooth.width <= 0) return smooth;
  const int multiple = std::min(windowWidth / width, windowHeight / height);
  if (multiple < 1 || int64_t{multiple} * width * 8 < int64_t{smooth.width} * 7) return smooth;
  Letterbox box;
  box.width = multiple * width;
  box.height = multiple * height;
  box.x = (windowWidth - box.width) / 2;
  box.y = (windowHeight - box.height) / 2;
  return box;
}

int WindowMultiple(int areaWidth, int areaHeight, int width, int height) {
  // Room for the window's frame and title bar.
  constexpr int kFrameWidth = 16;
  constexpr int kFrameHeight = 64;
  if (width <= 0 || height <= 0) return 1;
  return std::max(1, std::min((areaWidth - kFrameWidth) / width, (areaHeight - kFrameHeight) / height));
}

bool IsSoftwareRenderer(const char* renderer) {
  std::string r = lowerCase(reinterpret_cast<const GLubyte*>(renderer));
  for (const char* name : {"llvmpipe", "softpipe", "software rasterizer", "gdi generic"})
    if (r.find(name) != std::string::npos) return true;
  return false;
}

void SetTextureRectangleForTesting(int mode) { textureRectangleOverride = mode; }
void SetTextureAnySizeForTesting(int mode) { textureAnySizeOverride = mode; }
void SetFocusCanReturnForTesting(int mode) { focusCanReturnOverride = mode; }
void ClearQuitRequestForTesting() { quitRequested = false; }
uint64_t FlipsForTesting() { return flips; }
uint64_t LastPresentCounter() { return lastPresent; }

void SetDamageTrackingForTesting(int mode) {
  trackingOverride = mode;
  if (context) chooseDamageTracking();
}

KScreen::KScreen() {
  quitRequested = false;
  CatchQuitSignals();  // the program's first object: before anything starts SDL
  KClock::GetMilliseconds();
}

KScreen::~KScreen() {
  if (context) {
    SDL_GL_MakeCurrent(window, context);
    drawing::ForgetContext();
    if (frameBuffer) {
      fb.bindFramebuffer(GL_FRAMEBUFFER, 0);
      deleteFrameBuffer();
    }
    SDL_GL_MakeCurrent(window, nullptr);
    SDL_GL_DeleteContext(context);
    context = nullptr;
  }
  if (window) {
    SetErrorBoxParent(nullptr);
    SDL_DestroyWindow(window);
    window = nullptr;
  }
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  quitRequested = true;
}

bool KScreen::CreateGameWindow(int16_t width, int16_t height, int16_t bitsPerPixel, bool windowed,
                               const char* title) {
  KGraphic::SetScreenSize(width, height, bitsPerPixel);
  if (window || width <= 0 || height <= 0) return false;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  pictureWidth = width;
  pictureHeight = height;
  windowedMode = windowed;
  int windowWidth = width, windowHeight = height;
  if (windowed) chooseOpeningSize(windowWidth, windowHeight);
  SDL_SetHint("SDL_VIDEO_X11_WMCLASS", title);  // the window class is named after the game
  // Mesa's software rasterizer shares each frame among helper threads. A
  // window of the picture's own size redraws a few small regions a frame,
  // where waking the helpers costs more than they save; a picture scaled to
  // a full screen is big enough to share. A value the player set stays.
  if (windowed) setenv("LP_NUM_THREADS", "0", 0);
  bool hasVisual = false;
  const Uint32 flags = SDL_WINDOW_HIDDEN | (windowed ? SDL_WINDOW_RESIZABLE : 0);
  window = openWindow(windowWidth, windowHeight, bitsPerPixel, flags, title, hasVisual);
  if (!window) return false;
  if (windowed) SDL_SetWindowMinimumSize(window, width / 2, height / 2);
  else goFullScreen();
  noteWindowSize();

  SetTitle(title);
  setWindowIcon();
  SDL_ShowWindow(window);
  if (windowed && sizeRequested && requestedSize.maximised) SDL_MaximizeWindow(window);
  SetErrorBoxParent(window);
  KControls::Init(window);

  bool result = false;
  if (!hasVisual) {
    ReportError("Could not initialize openGL", "Please install your video drivers");
    ReportError("Could not select fixel format", "OpenGl error : video drivers probably missing.");
  } else if (!(context = SDL_GL_CreateContext(window))) {
    ReportError("Could not create openGL Context", "OpenGl error");
  } else if (SDL_GL_MakeCurrent(window, context) != 0) {
    ReportError("Could not make  openGL Context", "OpenGl error");
    SDL_GL_DeleteContext(context);
    context = nullptr;
  } else {
    result = true;
  }

  if (context) {
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    std::string list = extensions ? extensions : "";
    textureRectangle = list.find("GL_EXT_texture_rectangle") != std::string::npos ||
                       list.find("GL_NV_texture_rectangle") != std::string::npos ||
                       list.find("GL_ARB_texture_rectangle") != std::string::npos;
    textureAnySize = list.find("GL_ARB_texture_non_power_of_two") != std::string::npos;
    // Synchronised swaps where the driver allows; the pacing holds anyway.
    SDL_GL_SetSwapInterval(1);
    createFrameBuffer();
  } else {
    accelerated = false;
  }

  KGraphic::SetScreenSize(width, height, bitsPerPixel);
  KControls::Init(window);
  InitBaseFolder();
  updatePlacement();

  if (context) {
    KGraphic::SetClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  Flip(true);

  softwareRenderer = context && IsSoftwareRenderer(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  if (softwareRenderer) accelerated = false;

  if (context) {
    KGraphic::ResetView();
    setupPerspective(width, height);
    glViewport(0, 0, width, height);
    chooseDamageTracking();
  }
  return result;
}

void KScreen::SetWindowedSize(const KWindowSize& size) {
  requestedSize = size;
  sizeRequested = true;
}

KWindowSize KScreen::GetWindowedSize() {
  if (!window || !windowedMode) return {};
  KWindowSize size = normalSize;
  size.maximised = (SDL_GetWindowFlags(window) & SDL_WINDOW_MAXIMIZED) != 0;
  return size;
}

void KScreen::SetTitle(const char* text) {
  if (window) SDL_SetWindowTitle(window, text);
}

void* KScreen::GetWindowHandle() { return window; }

bool KScreen::IsAccelerated() { return accelerated; }

bool KScreen::HasTextureRectangle() {
  return textureRectangleOverride >= 0 ? textureRectangleOverride == 1 : textureRectangle;
}

bool KScreen::HasTextureAnySize() {
  return textureAnySizeOverride >= 0 ? textureAnySizeOverride == 1 : textureAnySize;
}

bool KScreen::IsQuitRequested() { return quitRequested; }

void KScreen::RequestQuit() {
  quitRequested = true;
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
}

void KScreen::PumpMessage() {
  if (QuitSignalArrived()) quitRequested = true;
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) handleEvent(e, false);
  NoteEventsPumped();
}

void KScreen::Flip(bool waitWhileInactive) {
  const uint32_t now = KClock::GetMilliseconds();
  // An unchanged picture is not sent again: the window still shows it.
  const bool changed = drawing::FinishFrame();
  const bool shown = changed || wholePresents > 0;
  if (copyingChanges && changed && wholePresents == 0) windowCopy.Show(drawing::FrameDamage().Rects());
  else if (shown) present();
  if (shown) lastPresent = SDL_GetPerformanceCounter();
  ++flips;
  pacer.Wait(now);
  pacer.Stamp();
  // Just before the next frame reads its input, which then needs no pump of
  // its own.
  PumpMessage();
  if (!waitWhileInactive || !window) return;
  // In the background: sleep on the event queue until the window is in
  // front again (or the player closed it or a quit signal came meanwhile).
  // A signal need not wake the queue, hence the bounded sleeps.
  if (active) return;
  if (focusCanReturnOverride >= 0 ? focusCanReturnOverride == 0 : !HasWindowManager(window)) return;
  constexpr int kQuitCheckMs = 100;
  SDL_Event e;
  while (!active && window && !quitRequested) {
    if (SDL_WaitEventTimeout(&e, kQuitCheckMs)) handleEvent(e, true);
    if (QuitSignalArrived()) quitRequested = true;
  }
}
