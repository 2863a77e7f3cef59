/*
 * Routes every KControls query to an input backend, the installed test one or else the SDL one. It
 * first checks ids, positions and joystick numbers, so the backend only sees values in range.
 * Joystick numbers 0 and 1 answer only while their captured entry is set; CaptureJoystick sets it,
 * and ReleaseJoystick and SetBackend clear it. Key positions and pad buttons are named in both
 * directions through SDL's own name tables.
 */
#include "engine/KControls.h"

#include <SDL.h>

KInputBackend& sdlInputBackend();
const char* sdlKeyName(int id);
void sdlInputInit(void* window);
void sdlAddPadMappings(const std::string& path);
int sdlUsKeyPosition(int id);

namespace {

KInputBackend* backend = nullptr;
// Whether joystick number 0 or 1 is captured; reading an uncaptured number fails without asking
// the backend.
bool captured[2] = {false, false};

bool validJoystick(int8_t n) { return n == 0 || n == 1; }

bool readJoystick(int8_t n, KJoystickState& state) {
  return validJoystick(n) && captured[n] && KControls::Backend().ReadJoystick(n, state);
}

bool validPosition(int position) { return position > 0 && position < kKeyPositionCount; }

constexpr const char* kPadButtonLabels[kPadButtonCount] = {
    "South", "East", "West", "North", "Back", "Guide", "Start", "Left stick", "Right stick",
    "Left shoulder", "Right shoulder", "D-pad up", "D-pad down", "D-pad left", "D-pad right"};

}  // namespace

void KControls::SetBackend(KInputBackend* b) {
  backend = b;
  // After any backend change neither number is captured, so joysticks must be captured again.
  captured[0] = captured[1] = false;
}

KInputBackend& KControls::Backend() { return backend ? *backend : sdlInputBackend(); }

void KControls::Init(void* window) { sdlInputInit(window); }

int KControls::TakeMouseButtonPresses() { return Backend().TakeMouseButtonPresses(); }

// Each of GetMouseX and GetMouseY asks the backend for both coordinates and keeps one.
int KControls::GetMouseX() {
  int x = 0, y = 0;
  Backend().GetMouse(x, y);
  return x;
}

int KControls::GetMouseY() {
  int x = 0, y = 0;
  Backend().GetMouse(x, y);
  return y;
}

bool KControls::IsMouseButtonDown() { return Backend().IsMouseButtonDown(); }
void KControls::ShowMouseCursor() { Backend().SetCursorVisible(true); }
void KControls::HideMouseCursor() { Backend().SetCursorVisible(false); }

bool KControls::IsKeyDown(uint8_t id) { return id < kKeyCount && Backend().IsKeyDown(id); }

// Blocks, checking once a millisecond, until the key is up; an id out of range returns at once.
void KControls::WaitKeyUp(uint8_t id) {
  while (IsKeyDown(id)) SDL_Delay(1);
}

bool KControls::IsPositionDown(int position) {
  return validPosition(position) && Backend().IsPositionDown(position);
}

int KControls::PositionOfKey(uint8_t id) { return id < kKeyCount ? Backend().PositionOfKey(id) : 0; }

int KControls::UsPositionOfKey(uint8_t id) { return id < kKeyCount ? sdlUsKeyPosition(id) : 0; }

int KControls::FirstPositionDown() { return Backend().FirstPositionDown(); }

std::string KControls::PositionLabel(int position) {
  if (!validPosition(position)) return "";
  const auto sc = static_cast<SDL_Scancode>(position);
  const char* name = SDL_GetKeyName(SDL_GetKeyFromScancode(sc));
  // A key with no name in the current layout falls back to the scancode's fixed name.
  if (!name || !*name) name = SDL_GetScancodeName(sc);
  return name ? name : "";
}

std::string KControls::PositionId(int position) {
  return validPosition(position) ? SDL_GetScancodeName(static_cast<SDL_Scancode>(position)) : "";
}

int KControls::PositionFromId(const std::string& id) {
  if (id.empty()) return 0;
  const SDL_Scancode sc = SDL_GetScancodeFromName(id.c_str());
  // SDL answers some names case-blind; keep only the exact spelling it writes.
  return sc != SDL_SCANCODE_UNKNOWN && PositionId(sc) == id ? sc : 0;
}

std::string KControls::PadButtonId(int button) {
  if (button < 0 || button >= kPadButtonCount) return "";
  const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(button));
  return name ? name : "";
}

int KControls::PadButtonFromId(const std::string& id) {
  const SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(id.c_str());
  // SDL gives a negative value for an unknown name, and the round trip through PadButtonId keeps
  // only names spelled exactly as SDL writes them.
  return b >= 0 && b < kPadButtonCount && PadButtonId(b) == id ? b : -1;
}

const char* KControls::PadButtonLabel(int button) {
  return button >= 0 && button < kPadButtonCount ? kPadButtonLabels[button] : "";
}

// A captured number stays captured when its pad is pulled out or missing:
// the pad that comes (back) answers at once.
bool KControls::CaptureJoystick(int8_t n) {
  if (!validJoystick(n)) return false;
  // Closes whatever this number already holds before it opens again.
  ReleaseJoystick(n);
  captured[n] = true;
  return Backend().OpenJoystick(n);
}

void KControls::ReleaseJoystick(int8_t n) {
  if (!validJoystick(n)) return;
  if (captured[n]) Backend().CloseJoystick(n);
  captured[n] = false;
}

bool KControls::IsJoystickLeft(int8_t n) {
  KJoystickState s;
  // Axes run 0..65535, so these thresholds catch only the ends of travel, where a hat d-pad puts x
  // and y.
  return readJoystick(n, s) && s.x <= 10;
}

bool KControls::IsJoystickRight(int8_t n) {
  KJoystickState s;
  return readJoystick(n, s) && s.x > 65500;
}

bool KControls::IsJoystickDown(int8_t n) {
  KJoystickState s;
  return readJoystick(n, s) && s.y > 65500;
}

bool KControls::IsJoystickButtonDown(int8_t n, uint32_t mask) {
  KJoystickState s;
  return readJoystick(n, s) && (s.buttons & mask) != 0;
}

bool KControls::ReadJoystick(int8_t n, KJoystickState& state) { return readJoystick(n, state); }

void KControls::AddPadMappings(const std::string& path) { sdlAddPadMappings(path); }

const char* KControls::KeyName(uint8_t id) { return id < kKeyCount ? sdlKeyName(id) : ""; }
