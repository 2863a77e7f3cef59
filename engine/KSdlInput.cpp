// The SDL side of KControls: key ids through the current keyboard layout,
// the mouse in game coordinates, and joysticks (sticks, d-pads and buttons),
// read as standard pads where SDL knows their layout.
#include <SDL.h>

#include <atomic>
#include <string>

#include "engine/KControls.h"

namespace {

// How an engine key id is found on the keyboard. Keys that type a character
// are looked up by that character in the current layout (id 40 is the key
// that types P, wherever it sits); the others by their position.
struct KeyEntry {
  const char* name;
  SDL_Keycode character;  // SDLK_UNKNOWN for keys found by position
  SDL_Scancode position;  // US position, also the fallback for characters
  SDL_Scancode twin;      // the other Alt, else UNKNOWN
};

#define POS(name, sc) {name, SDLK_UNKNOWN, SDL_SCANCODE_##sc, SDL_SCANCODE_UNKNOWN}
#define CHR(name, key, sc) {name, key, SDL_SCANCODE_##sc, SDL_SCANCODE_UNKNOWN}
#define TWIN(name, sc, other) {name, SDLK_UNKNOWN, SDL_SCANCODE_##sc, SDL_SCANCODE_##other}

const KeyEntry keyTable[kKeyCount] = {
    POS("Left", LEFT), POS("Up", UP), POS("Down", DOWN), POS("Right", RIGHT),
    POS("Space", SPACE),
    POS("Left Shift", LSHIFT), POS("Right Shift", RSHIFT),
    POS("Return", RETURN),
    POS("Right Control", RCTRL), POS("Left Control", LCTRL),
    POS("F1", F1), POS("F2", F2), POS("F3", F3), POS("F4", F4), POS("F5", F5), POS("F6", F6),
    POS("F7", F7), POS("F8", F8), POS("F9", F9), POS("F10", F10), POS("F11", F11), POS("F12", F12),
    POS("Backspace", BACKSPACE), POS("Tab", TAB), POS("Escape", ESCAPE),
    CHR("A", SDLK_a, A), CHR("B", SDLK_b, B), CHR("C", SDLK_c, C), CHR("D", SDLK_d, D),
    CHR("E", SDLK_e, E), CHR("F", SDLK_f, F), CHR("G", SDLK_g, G), CHR("H", SDLK_h, H),
    CHR("I", SDLK_i, I), CHR("J", SDLK_j, J), CHR("K", SDLK_k, K), CHR("L", SDLK_l, L),
    CHR("M", SDLK_m, M), CHR("N", SDLK_n, N), CHR("O", SDLK_o, O), CHR("P", SDLK_p, P),
    CHR("Q", SDLK_q, Q), CHR("R", SDLK_r, R), CHR("S", SDLK_s, S), CHR("T", SDLK_t, T),
    CHR("U", SDLK_u, U), CHR("V", SDLK_v, V), CHR("W", SDLK_w, W), CHR("X", SDLK_x, X),
    CHR("Y", SDLK_y, Y), CHR("Z", SDLK_z, Z),
    CHR("0", SDLK_0, 0), CHR("1", SDLK_1, 1), CHR("2", SDLK_2, 2), CHR("3", SDLK_3, 3),
    CHR("4", SDLK_4, 4), CHR("5", SDLK_5, 5), CHR("6", SDLK_6, 6), CHR("7", SDLK_7, 7),
    CHR("8", SDLK_8, 8), CHR("9", SDLK_9, 9),
    POS("Keypad 0", KP_0), POS("Keypad 1", KP_1), POS("Keypad 2", KP_2), POS("Keypad 3", KP_3),
    POS("Keypad 4", KP_4), POS("Keypad 5", KP_5), POS("Keypad 6", KP_6), POS("Keypad 7", KP_7),
    POS("Keypad 8", KP_8), POS("Keypad 9", KP_9),
    POS("Keypad *", KP_MULTIPLY), POS("Keypad +", KP_PLUS), POS("Keypad -", KP_MINUS),
    POS("Keypad .", KP_PERIOD), POS("Keypad /", KP_DIVIDE),
    POS("Clear", CLEAR), TWIN("Alt", LALT, RALT),
    POS("Left Windows", LGUI), POS("Right Windows", RGUI),
    POS("Num Lock", NUMLOCKCLEAR), POS("Scroll Lock", SCROLLLOCK),
    POS(";", SEMICOLON), POS("=", EQUALS), POS(",", COMMA), POS("-", MINUS), POS(".", PERIOD),
    POS("/", SLASH), POS("`", GRAVE),
    POS("[", LEFTBRACKET), POS("\\", BACKSLASH), POS("]", RIGHTBRACKET), POS("'", APOSTROPHE),
};

#undef POS
#undef CHR
#undef TWIN

SDL_Window* window = nullptr;
int viewX = 0, viewY = 0, viewW = 640, viewH = 480;

SDL_Scancode positionOf(const KeyEntry& k) {
  if (k.character != SDLK_UNKNOWN) {
    SDL_Scancode found = SDL_GetScancodeFromKey(k.character);
    if (found != SDL_SCANCODE_UNKNOWN) return found;
  }
  return k.position;
}

// What tells one pad from another across unplugging: its model and make
// (SDL's GUID). Two pads of one model are told apart only while plugged in.
std::string padIdentity(int deviceIndex) {
  char guid[33];
  SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(deviceIndex), guid, sizeof guid);
  return guid;
}

// One captured joystick number and the pad it keeps.
struct PadSeat {
  bool followed = false;
  SDL_Joystick* stick = nullptr;
  SDL_GameController* pad = nullptr;  // also set when SDL knows the layout
  std::string identity;               // of the pad it had last, empty if none yet

  bool present() const { return stick && SDL_JoystickGetAttached(stick); }
  void close() {
    if (pad) SDL_GameControllerClose(pad);
    else if (stick) SDL_JoystickClose(stick);
    pad = nullptr;
    stick = nullptr;
  }
};

uint32_t axisToEngine(Sint16 v) { return static_cast<uint32_t>(v + 32768); }

class SdlInput : public KInputBackend {
 public:
  bool IsKeyDown(int id) override {
    const KeyEntry& k = keyTable[id];
    const Uint8* state = keyboard();
    return state[positionOf(k)] || (k.twin != SDL_SCANCODE_UNKNOWN && state[k.twin]);
  }

  bool IsPositionDown(int position) override { return keyboard()[position] != 0; }

  int PositionOfKey(int id) override { return positionOf(keyTable[id]); }

  int FirstPositionDown() override {
    int count = 0;
    const Uint8* state = keyboard(&count);
    for (int sc = 1; sc < count && sc < kKeyPositionCount; ++sc)
      if (state[sc]) return sc;
    return 0;
  }

  void GetMouse(int& x, int& y) override {
    readPointer();
    int wx = 0, wy = 0;
    if (window) SDL_GetWindowPosition(window, &wx, &wy);
    x = toGame(pointerX_ - wx - viewX, viewW, 640);
    y = toGame(pointerY_ - wy - viewY, viewH, 480);
  }

  bool IsMouseButtonDown() override {
    readPointer();
    return (pointerButtons_ & SDL_BUTTON_LMASK) != 0;
  }

  int TakeMouseButtonPresses() override { return presses_.exchange(0); }

  void SetCursorVisible(bool visible) override { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

  // Every press, as it is queued: the state read once a frame misses a
  // click that begins and ends between two frames.
  static int onButtonEvent(void* self, SDL_Event* e) {
    if (e->type == SDL_MOUSEBUTTONDOWN && e->button.button == SDL_BUTTON_LEFT)
      ++static_cast<SdlInput*>(self)->presses_;
    return 1;
  }
  void watchButtons() {
    SDL_DelEventWatch(&SdlInput::onButtonEvent, this);
    SDL_AddEventWatch(&SdlInput::onButtonEvent, this);
  }

  bool OpenJoystick(int n) override {
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER) && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return false;
    // Once only, also when SDL's event system was started afresh meanwhile.
    SDL_DelEventWatch(&SdlInput::onDeviceEvent, this);
    SDL_AddEventWatch(&SdlInput::onDeviceEvent, this);
    seats_[n].followed = true;
    seatPads();
    return seats_[n].present();
  }

  // The screen pumped the events: reads in the same millisecond need not.
  void notePumped() {
    lastPump_ = SDL_GetTicks();
    pointerRead_ = false;
  }

  void CloseJoystick(int n) override {
    seats_[n].close();
    seats_[n] = PadSeat();
  }

  bool ReadJoystick(int n, KJoystickState& s) override {
    PadSeat& seat = seats_[n];
    if (!seat.followed) return false;
    // Also notices pads plugged in or pulled out since the last read.
    SDL_JoystickUpdate();
    if (devicesChanged_.exchange(false) || !seat.present()) seatPads();
    if (!seat.present()) return false;
    s = KJoystickState();
    if (seat.pad) readStandard(seat.pad, s);
    else readRaw(seat.stick, s);
    return true;
  }

  void addMappings(const std::string& path) {
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER) && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
    if (SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb")) {
      if (SDL_GameControllerAddMappingsFromRW(file, 1) < 0)
        SDL_Log("%s: no pad layouts read (%s)", path.c_str(), SDL_GetError());
    }
  }

 private:
  static int toGame(int windowPixels, int viewSize, int gameSize) {
    if (viewSize <= 0) return windowPixels;
    return static_cast<int>(static_cast<long long>(windowPixels) * gameSize / viewSize);
  }

  static int onDeviceEvent(void* self, SDL_Event* e) {
    if (e->type == SDL_JOYDEVICEADDED || e->type == SDL_JOYDEVICEREMOVED)
      static_cast<SdlInput*>(self)->devicesChanged_ = true;
    return 1;
  }

  // The left stick and the buttons by place; the d-pad is buttons here, so
  // that it can be given other work.
  static void readStandard(SDL_GameController* pad, KJoystickState& s) {
    s.standard = true;
    s.x = axisToEngine(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX));
    s.y = axisToEngine(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY));
    for (int b = 0; b < kPadButtonCount; ++b)
      if (SDL_GameControllerGetButton(pad, static_cast<SDL_GameControllerButton>(b))) s.buttons |= 1u << b;
  }

  static void readRaw(SDL_Joystick* j, KJoystickState& s) {
    s.x = axisToEngine(SDL_JoystickGetAxis(j, 0));
    s.y = axisToEngine(SDL_JoystickGetAxis(j, 1));
    // Many pads report their d-pad as a hat: treat it as the stick at the
    // end of its travel, so those pads work too.
    if (SDL_JoystickNumHats(j) > 0) {
      Uint8 hat = SDL_JoystickGetHat(j, 0);
      if (hat & SDL_HAT_LEFT) s.x = 0;
      if (hat & SDL_HAT_RIGHT) s.x = 65535;
      if (hat & SDL_HAT_DOWN) s.y = 65535;
    }
    int count = SDL_JoystickNumButtons(j);
    for (int b = 0; b < count && b < 32; ++b)
      if (SDL_JoystickGetButton(j, b)) s.buttons |= 1u << b;
  }

  bool held(SDL_JoystickID id) const {
    for (const PadSeat& seat : seats_)
      if (seat.stick && SDL_JoystickInstanceID(seat.stick) == id) return true;
    return false;
  }

  // Closes pads that are gone (each number keeps the identity of its pad)
  // and gives every pad no number holds to the number that waits for it.
  void seatPads() {
    for (PadSeat& seat : seats_)
      if (seat.stick && !seat.present()) seat.close();
    const int count = SDL_NumJoysticks();
    for (int i = 0; i < count; ++i) {
      if (held(SDL_JoystickGetDeviceInstanceID(i))) continue;
      PadSeat* seat = seatFor(padIdentity(i));
      if (!seat) continue;
      if (SDL_IsGameController(i)) {
        seat->pad = SDL_GameControllerOpen(i);
        if (seat->pad) seat->stick = SDL_GameControllerGetJoystick(seat->pad);
      }
      if (!seat->stick) seat->stick = SDL_JoystickOpen(i);
      if (seat->stick) seat->identity = padIdentity(i);
    }
  }

  // Its own number first, then a number that never had a pad, then one
  // whose pad is gone.
  PadSeat* seatFor(const std::string& identity) {
    auto waiting = [](const PadSeat& s) { return s.followed && !s.stick; };
    for (PadSeat& s : seats_)
      if (waiting(s) && s.identity == identity) return &s;
    for (PadSeat& s : seats_)
      if (waiting(s) && s.identity.empty()) return &s;
    for (PadSeat& s : seats_)
      if (waiting(s)) return &s;
    return nullptr;
  }

  const Uint8* keyboard(int* count = nullptr) {
    pumpIfStale();
    return SDL_GetKeyboardState(count);
  }

  // The keyboard state is only as fresh as the last event pump; pump at most
  // once a millisecond, since the Boards ask many times per frame.
  void pumpIfStale() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    Uint32 now = SDL_GetTicks();
    if (now != lastPump_) {
      SDL_PumpEvents();
      notePumped();
    }
  }

  // Each read of the pointer is a round trip to the display server, and the
  // menus ask several times a frame: it is read once per pump, like the keys.
  void readPointer() {
    pumpIfStale();
    if (pointerRead_ && SDL_WasInit(SDL_INIT_VIDEO)) return;
    pointerButtons_ = SDL_GetGlobalMouseState(&pointerX_, &pointerY_);
    pointerRead_ = true;
  }

  PadSeat seats_[2];
  // Set by SDL's event watch, which may run on another thread.
  std::atomic<bool> devicesChanged_{false};
  std::atomic<int> presses_{0};
  Uint32 lastPump_ = 0xffffffffu;
  bool pointerRead_ = false;
  int pointerX_ = 0, pointerY_ = 0;
  Uint32 pointerButtons_ = 0;
};

}  // namespace

KInputBackend& sdlInputBackend() {
  static SdlInput input;
  return input;
}

void sdlInputInit(void* w) {
  window = static_cast<SDL_Window*>(w);
  if (SDL_WasInit(SDL_INIT_VIDEO)) static_cast<SdlInput&>(sdlInputBackend()).watchButtons();
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ResetKeyboard();
}

const char* sdlKeyName(int id) { return keyTable[id].name; }

int sdlUsKeyPosition(int id) { return keyTable[id].position; }

void sdlAddPadMappings(const std::string& path) {
  static_cast<SdlInput&>(sdlInputBackend()).addMappings(path);
}

void NoteEventsPumped() { static_cast<SdlInput&>(sdlInputBackend()).notePumped(); }

void SetInputViewport(int x, int y, int width, int height) {
  viewX = x;
  viewY = y;
  viewW = width;
  viewH = height;
}
