// Keyboard, mouse and joysticks, answered at the moment of asking: no events,
// no buffering. Keys are engine key ids 0..92 (one fixed table); up to two
// joysticks must be captured before they answer.
#pragma once

#include <cstdint>

// Engine key ids the game itself uses.
enum KKey : uint8_t {
  kKeyLeft = 0, kKeyUp = 1, kKeyDown = 2, kKeyRight = 3, kKeySpace = 4,
  kKeyLeftShift = 5, kKeyRightShift = 6, kKeyReturn = 7,
  kKeyRightControl = 8, kKeyLeftControl = 9,
  kKeyEscape = 24,
  kKeyA = 25, kKeyC = 27, kKeyF = 30, kKeyO = 39, kKeyP = 40, kKeyR = 42, kKeyX = 48, kKeyZ = 50,
};
constexpr int kKeyCount = 93;

// A joystick's state on the engine's scale: axes 0..65535 (centre about
// 32767), bit n of `buttons` is button n + 1.
struct KJoystickState {
  uint32_t x = 32767;
  uint32_t y = 32767;
  uint32_t buttons = 0;
};

// The platform side of KControls. The real one reads SDL; tests script one.
class KInputBackend {
 public:
  virtual ~KInputBackend() = default;
  // `id` is always a valid engine key id.
  virtual bool IsKeyDown(int id) = 0;
  // Position in 640 x 480 game coordinates; may lie outside the window.
  virtual void GetMouse(int& x, int& y) = 0;
  virtual bool IsMouseButtonDown() = 0;
  // Presses of the button since the last call: a click quicker than a
  // frame is missed by IsMouseButtonDown but counted here.
  virtual int TakeMouseButtonPresses() { return 0; }
  virtual void SetCursorVisible(bool visible) = 0;
  // Starts following pad n; true when it is present now.
  virtual bool OpenJoystick(int n) = 0;
  virtual void CloseJoystick(int n) = 0;
  // False when the state cannot be read (unplugged).
  virtual bool ReadJoystick(int n, KJoystickState& state) = 0;
};

class KControls {
 public:
  // Records the window (an SDL_Window*) and forgets every key held so far.
  static void Init(void* window);

  static int GetMouseX();
  static int GetMouseY();
  static bool IsMouseButtonDown();
  static int TakeMouseButtonPresses();
  static void ShowMouseCursor();
  static void HideMouseCursor();

  // Ids 5 and 6 both answer "either Shift", 8 and 9 "either Control".
  // Ids outside 0..92 answer false.
  static bool IsKeyDown(uint8_t id);
  static void WaitKeyUp(uint8_t id);

  // Joystick 0 is the first pad present, 1 the second. Once captured, a
  // number follows the pads as they are pulled out and plugged in (also
  // after start) until it is released. True when its pad is there now.
  static bool CaptureJoystick(int8_t n);
  static void ReleaseJoystick(int8_t n);
  static bool IsJoystickLeft(int8_t n);
  static bool IsJoystickRight(int8_t n);
  static bool IsJoystickDown(int8_t n);
  static bool IsJoystickButtonDown(int8_t n, uint32_t mask);

  // nullptr restores the SDL backend.
  static void SetBackend(KInputBackend* backend);
  static KInputBackend& Backend();

  // The name of a key id, for menus and messages ("Left", "P", ...).
  static const char* KeyName(uint8_t id);
};

// The SDL backend also needs to know where the 640 x 480 picture sits in
// the window, so that mouse positions come back in game coordinates.
void SetInputViewport(int x, int y, int width, int height);
// The screen pumped SDL's events: the SDL backend need not pump again for
// its reads in the same millisecond.
void NoteEventsPumped();
