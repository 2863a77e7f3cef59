// Keyboard, mouse and joysticks, answered at the moment of asking: no events,
// no buffering. Keys are engine key ids 0..92 (one fixed table) or key
// positions (SDL scancodes, the USB usage numbers: where a key sits, whatever
// it types); up to two joysticks must be captured before they answer.
#pragma once

#include <cstdint>
#include <string>

#include "engine/KeyIds.h"


constexpr int kKeyPositionCount = 512;

// The buttons of a pad in the standard layout, by where they sit (south is
// the bottom face button whatever its label says).
enum KPadButton : uint8_t {
  kPadSouth = 0, kPadEast = 1, kPadWest = 2, kPadNorth = 3, kPadBack = 4, kPadGuide = 5, kPadStart = 6,
  kPadLeftStick = 7, kPadRightStick = 8, kPadLeftShoulder = 9, kPadRightShoulder = 10,
  kPadUp = 11, kPadDown = 12, kPadLeft = 13, kPadRight = 14,
};
constexpr int kPadButtonCount = 15;

// A joystick's state on the engine's scale: axes 0..65535 (centre about
// 32767), bit n of `buttons` is button n + 1, and a d-pad reported as a hat
// moves x and y to the ends of their travel. A pad whose layout SDL knows
// (`standard`) reports its left stick in x and y and its buttons by place
// instead, bit n for KPadButton n, the d-pad among them.
struct KJoystickState {
  uint32_t x = 32767;
  uint32_t y = 32767;
  uint32_t buttons = 0;
  bool standard = false;

  bool padButton(int b) const { return standard && (buttons >> b & 1u) != 0; }
};

// The platform side of KControls. The real one reads SDL; tests script one.
class KInputBackend {
 public:
  virtual ~KInputBackend() = default;
  // `id` is always a valid engine key id.
  virtual bool IsKeyDown(int id) = 0;
  // `position` is always in 1..kKeyPositionCount - 1.
  virtual bool IsPositionDown(int position) = 0;
  // Where the current layout has the key of engine key id `id`.
  virtual int PositionOfKey(int id) = 0;
  // Some key position held now, 0 when none.
  virtual int FirstPositionDown() = 0;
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

  // Ids outside 0..92 answer false. The two Shift and the two Control keys
  // are told apart; id 83 answers either Alt.
  static bool IsKeyDown(uint8_t id);
  static void WaitKeyUp(uint8_t id);

  // Keys by position. Positions outside 1..511 answer false.
  static bool IsPositionDown(int position);
  static int PositionOfKey(uint8_t id);
  // Where a US keyboard has it, whatever the layout: what test backends use.
  static int UsPositionOfKey(uint8_t id);
  static int FirstPositionDown();
  // The key's label in the user's layout ("Z", "Left Ctrl"), for menus.
  static std::string PositionLabel(int position);
  // A position's name that does not depend on the layout, for files; and
  // back (0 for an unknown name).
  static std::string PositionId(int position);
  static int PositionFromId(const std::string& id);
  // The standard names of pad buttons ("a", "dpleft"), and back (-1).
  static std::string PadButtonId(int button);
  static int PadButtonFromId(const std::string& id);
  // What menus call a pad button ("South", "D-pad left").
  static const char* PadButtonLabel(int button);

  // Joystick 0 is the first pad present when captured, 1 the second. Each
  // number keeps its pad by the device's identity: when it is pulled out the
  // number answers nothing (the other number keeps its own pad), and when it
  // comes back it answers again. A number that never had a pad takes the
  // first new one; a pad never seen before also takes the place of one that
  // is gone. True when its pad is there now.
  static bool CaptureJoystick(int8_t n);
  static void ReleaseJoystick(int8_t n);
  static bool IsJoystickLeft(int8_t n);
  static bool IsJoystickRight(int8_t n);
  static bool IsJoystickDown(int8_t n);
  static bool IsJoystickButtonDown(int8_t n, uint32_t mask);
  // The whole state at once; false when the pad is not captured or not there.
  static bool ReadJoystick(int8_t n, KJoystickState& state);
  // Adds the pad layouts of a mapping file (SDL's text format); a missing
  // file adds nothing. SDL's own database and SDL_GAMECONTROLLERCONFIG are
  // always read.
  static void AddPadMappings(const std::string& path);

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
