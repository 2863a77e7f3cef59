#include "engine/KControls.h"

#include <SDL.h>

KInputBackend& sdlInputBackend();
const char* sdlKeyName(int id);
void sdlInputInit(void* window);

namespace {

KInputBackend* backend = nullptr;
bool captured[2] = {false, false};

bool validJoystick(int8_t n) { return n == 0 || n == 1; }

bool readJoystick(int8_t n, KJoystickState& state) {
  return validJoystick(n) && captured[n] && KControls::Backend().ReadJoystick(n, state);
}

}  // namespace

void KControls::SetBackend(KInputBackend* b) {
  backend = b;
  captured[0] = captured[1] = false;
}

KInputBackend& KControls::Backend() { return backend ? *backend : sdlInputBackend(); }

void KControls::Init(void* window) { sdlInputInit(window); }

int KControls::TakeMouseButtonPresses() { return Backend().TakeMouseButtonPresses(); }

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

void KControls::WaitKeyUp(uint8_t id) {
  while (IsKeyDown(id)) SDL_Delay(1);
}

// A captured number stays captured when its pad is pulled out or missing:
// the pad that comes (back) answers at once.
bool KControls::CaptureJoystick(int8_t n) {
  if (!validJoystick(n)) return false;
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

const char* KControls::KeyName(uint8_t id) { return id < kKeyCount ? sdlKeyName(id) : ""; }
