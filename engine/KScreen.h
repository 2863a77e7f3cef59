// The game's one window with its OpenGL context, the frame flip and its
// pacing. The game draws into a 640 x 480 picture off screen; Flip shows it
// in the window (scaled with black bars when the window is another size).
#pragma once

#include <cstdint>

// A windowed game window's size in desktop pixels, as the player left it.
struct KWindowSize {
  int width = 0;
  int height = 0;
  bool maximised = false;
};

class KScreen {
 public:
  KScreen();
  ~KScreen();
  KScreen(const KScreen&) = delete;
  KScreen& operator=(const KScreen&) = delete;

  // Opens the window (full screen keeps the desktop's own mode) and makes
  // its OpenGL context current. bitsPerPixel -1 leaves the colour depth
  // alone. False when the window or the context could not be made.
  static bool CreateGameWindow(int16_t width, int16_t height, int16_t bitsPerPixel, bool windowed,
                               const char* title);
  // Before CreateGameWindow: the size a windowed game opens at. A size that
  // does not fit the desktop (or width 0) opens the window at the largest
  // whole multiple of the picture that leaves room around it. Without a
  // call the window opens at the picture's own size.
  static void SetWindowedSize(const KWindowSize& size);
  // The windowed window's size to remember: its size before it was
  // maximised. Width 0 in full screen or before the window exists.
  static KWindowSize GetWindowedSize();
  static void SetTitle(const char* text);
  // The SDL_Window*, or nullptr before the window exists.
  static void* GetWindowHandle();
  // False on a software rasterizer: the game then shows its driver page.
  static bool IsAccelerated();
  static bool HasTextureRectangle();
  static bool HasTextureAnySize();
  static bool IsQuitRequested();
  static void RequestQuit();
  // Handles every pending window event (close, focus, size, expose).
  static void PumpMessage();
  // Shows the frame, then waits until at least 14 ms have passed since the
  // previous flip (sleeping, not spinning). With waitWhileInactive it then
  // blocks while the window is in the background.
  static void Flip(bool waitWhileInactive);
};
