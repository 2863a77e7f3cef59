// Pads through the real SDL input code, played by SDL's virtual joysticks:
// plugged in, pushed, pulled out and plugged in again while captured; pads
// of unknown layout read raw, pads SDL has a layout for read by place and
// steer a Board through the player's bindings.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/KeyBindings.h"
#include "app/SeatInput.h"
#include "engine/KControls.h"
#include "tests/system/TempFolder.h"

namespace {

// One virtual pad: two axes, six buttons and a d-pad reported as a hat. SDL
// knows no layout for it unless a mapping names its GUID (made of the maker
// and model numbers, when it has them).
class VirtualPad {
 public:
  explicit VirtualPad(const char* name = "Vessa test stick", Uint16 vendor = 0, Uint16 product = 0) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;
    desc.naxes = 2;
    desc.nbuttons = 6;
    desc.nhats = 1;
    desc.name = name;
    desc.vendor_id = vendor;
    desc.product_id = product;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index >= 0) handle_ = SDL_JoystickOpen(index);
  }
  ~VirtualPad() { unplug(); }
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

  bool plugged() const { return handle_ != nullptr; }
  std::string guid() const {
    char text[33];
    SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(handle_), text, sizeof text);
    return text;
  }
  void axes(Sint16 x, Sint16 y) {
    SDL_JoystickSetVirtualAxis(handle_, 0, x);
    SDL_JoystickSetVirtualAxis(handle_, 1, y);
  }
  void hat(Uint8 value) { SDL_JoystickSetVirtualHat(handle_, 0, value); }
  void button(int b, bool down) { SDL_JoystickSetVirtualButton(handle_, b, down ? 1 : 0); }

  void unplug() {
    if (!handle_) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(handle_);
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    SDL_JoystickClose(handle_);
    handle_ = nullptr;
  }

 private:
  SDL_Joystick* handle_ = nullptr;
};

struct Pushed {
  bool left, right, down;
};

Pushed pushed(int8_t n) {
  return {KControls::IsJoystickLeft(n), KControls::IsJoystickRight(n), KControls::IsJoystickDown(n)};
}

}  // namespace

class GamepadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KControls::SetBackend(nullptr);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    if (SDL_NumJoysticks() != 0) GTEST_SKIP() << "a real pad is plugged in";
  }
  void TearDown() override {
    KControls::ReleaseJoystick(0);
    KControls::ReleaseJoystick(1);
    pads.clear();
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  }
  VirtualPad& plugIn(const char* name = "Vessa test stick", Uint16 vendor = 0, Uint16 product = 0) {
    pads.push_back(std::make_unique<VirtualPad>(name, vendor, product));
    EXPECT_TRUE(pads.back()->plugged()) << SDL_GetError();
    return *pads.back();
  }
  std::vector<std::unique_ptr<VirtualPad>> pads;
};

TEST_F(GamepadTest, SticksDpadAndButtons) {
  VirtualPad& pad = plugIn();
  ASSERT_TRUE(KControls::CaptureJoystick(0));
  EXPECT_FALSE(KControls::CaptureJoystick(1)) << "only one pad is plugged in";

  // Only the very ends of the stick's travel count.
  struct StickCase {
    Sint16 x, y;
    bool left, right, down;
  } sticks[] = {
      {-32768, 0, true, false, false}, {32767, 0, false, true, false},  {0, 32767, false, false, true},
      {0, -32768, false, false, false}, {-32000, 0, false, false, false}, {32000, 32000, false, false, false},
      {-32768, 32767, true, false, true},
  };
  for (const StickCase& c : sticks) {
    pad.axes(c.x, c.y);
    const Pushed p = pushed(0);
    EXPECT_EQ(p.left, c.left) << c.x << "," << c.y;
    EXPECT_EQ(p.right, c.right) << c.x << "," << c.y;
    EXPECT_EQ(p.down, c.down) << c.x << "," << c.y;
    EXPECT_FALSE(KControls::IsJoystickLeft(1));
  }

  // The d-pad pushes as the stick's ends do; up pushes nothing.
  pad.axes(0, 0);
  struct HatCase {
    Uint8 hat;
    bool left, right, down;
  } hats[] = {
      {SDL_HAT_LEFT, true, false, false}, {SDL_HAT_RIGHT, false, true, false},
      {SDL_HAT_DOWN, false, false, true}, {SDL_HAT_UP, false, false, false},
      {SDL_HAT_RIGHTDOWN, false, true, true}, {SDL_HAT_CENTERED, false, false, false},
  };
  for (const HatCase& c : hats) {
    pad.hat(c.hat);
    const Pushed p = pushed(0);
    EXPECT_EQ(p.left, c.left) << int(c.hat);
    EXPECT_EQ(p.right, c.right) << int(c.hat);
    EXPECT_EQ(p.down, c.down) << int(c.hat);
  }

  // Bit n of the mask is button n + 1.
  EXPECT_FALSE(KControls::IsJoystickButtonDown(0, 0xffffffffu));
  pad.button(2, true);
  EXPECT_TRUE(KControls::IsJoystickButtonDown(0, 0b0100));
  EXPECT_TRUE(KControls::IsJoystickButtonDown(0, 0b0110));
  EXPECT_FALSE(KControls::IsJoystickButtonDown(0, 0b0011));
  pad.button(0, true);
  EXPECT_TRUE(KControls::IsJoystickButtonDown(0, 1));
  pad.button(0, false);
  EXPECT_FALSE(KControls::IsJoystickButtonDown(0, 1));

  KControls::ReleaseJoystick(0);
  EXPECT_FALSE(KControls::IsJoystickButtonDown(0, 0b0100));
}

TEST_F(GamepadTest, PulledOutGivesFalseAndPluggedBackWorksAtOnce) {
  VirtualPad* pad = &plugIn();
  ASSERT_TRUE(KControls::CaptureJoystick(0));
  pad->axes(-32768, 0);
  EXPECT_TRUE(KControls::IsJoystickLeft(0));
  pad->unplug();
  EXPECT_FALSE(KControls::IsJoystickLeft(0));
  EXPECT_FALSE(KControls::IsJoystickButtonDown(0, 1));

  // Plugged back (a new device to SDL): no new capture needed.
  pad = &plugIn();
  pad->button(0, true);
  EXPECT_TRUE(KControls::IsJoystickButtonDown(0, 1));
  pad->axes(32767, 0);
  EXPECT_TRUE(KControls::IsJoystickRight(0));
}

TEST_F(GamepadTest, PadsPluggedInAfterStartAndEachNumberKeepsItsPad) {
  EXPECT_FALSE(KControls::CaptureJoystick(0));
  EXPECT_FALSE(KControls::CaptureJoystick(1));
  EXPECT_FALSE(KControls::IsJoystickButtonDown(0, 1));

  VirtualPad* first = &plugIn();
  first->button(0, true);
  EXPECT_TRUE(KControls::IsJoystickButtonDown(0, 1));
  EXPECT_FALSE(KControls::IsJoystickButtonDown(1, 1));

  VirtualPad& second = plugIn();
  second.button(1, true);
  EXPECT_TRUE(KControls::IsJoystickButtonDown(1, 0b10));
  EXPECT_FALSE(KControls::IsJoystickButtonDown(1, 0b01));

  // Pad 1 pulled out: its number reads nothing, pad 2 stays on its own,
  // and so on the left player's well.
  first->unplug();
  EXPECT_FALSE(KControls::IsJoystickButtonDown(0, 0xffffffffu));
  EXPECT_TRUE(KControls::IsJoystickButtonDown(1, 0b10));
  second.button(0, true);
  const KeyBindings bindings = defaultBindings();
  EXPECT_TRUE(readSeatInput(Seat::leftPlayer, bindings, true).has(BoardInput::kPadButton));
  EXPECT_FALSE(readSeatInput(Seat::rightPlayer, bindings, true).has(BoardInput::kPadButton));
  second.button(0, false);

  // Back again, it takes its old number.
  first = &plugIn();
  first->button(2, true);
  EXPECT_TRUE(KControls::IsJoystickButtonDown(0, 0b100));
  EXPECT_FALSE(KControls::IsJoystickButtonDown(0, 0b10));
  EXPECT_TRUE(KControls::IsJoystickButtonDown(1, 0b10));
}

// A pad with a layout from the player's mapping file: the d-pad and the
// stick slide and drop, south turns, east is the second turn, and a
// remapped button does its new work; pad 2 steers the left well.
TEST_F(GamepadTest, APadOfKnownLayoutSteersThroughTheBindings) {
  VirtualPad& unknown = plugIn();
  VirtualPad& known = plugIn("Vessa common pad", 0x045e, 0x028e);
  TempFolder folder;
  const std::string mappings = folder.path() + "/gamecontrollerdb.txt";
  {
    std::FILE* f = std::fopen(mappings.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fprintf(f, "%s,Common Pad,a:b0,b:b1,x:b2,y:b3,back:b4,start:b5,dpup:h0.1,dpright:h0.2,dpdown:h0.4,"
                    "dpleft:h0.8,leftx:a0,lefty:a1,platform:Linux,\n",
                 known.guid().c_str());
    std::fclose(f);
  }
  KControls::AddPadMappings(mappings);
  ASSERT_TRUE(KControls::CaptureJoystick(0));
  ASSERT_TRUE(KControls::CaptureJoystick(1));

  KJoystickState state;
  ASSERT_TRUE(KControls::ReadJoystick(0, state));
  EXPECT_FALSE(state.standard) << "SDL knows no layout for the first pad";
  ASSERT_TRUE(KControls::ReadJoystick(1, state));
  EXPECT_TRUE(state.standard);

  KeyBindings bindings = defaultBindings();
  auto leftWell = [&bindings] { return readSeatInput(Seat::leftPlayer, bindings, true).bits; };
  constexpr uint16_t base = BoardInput::kGamepad;
  struct Case {
    const char* what;
    Uint8 hat;
    int button;
    Sint16 x, y;
    uint16_t bits;
  } cases[] = {
      {"nothing", SDL_HAT_CENTERED, -1, 0, 0, base},
      {"d-pad left", SDL_HAT_LEFT, -1, 0, 0, base | BoardInput::kPadLeft},
      {"d-pad right", SDL_HAT_RIGHT, -1, 0, 0, base | BoardInput::kPadRight},
      {"d-pad down", SDL_HAT_DOWN, -1, 0, 0, base | BoardInput::kPadDown | BoardInput::kPadLockDown},
      {"stick left", SDL_HAT_CENTERED, -1, -32768, 0, base | BoardInput::kPadLeft},
      {"stick down", SDL_HAT_CENTERED, -1, 0, 32767, base | BoardInput::kPadDown | BoardInput::kPadLockDown},
      {"south", SDL_HAT_CENTERED, 0, 0, 0, base | BoardInput::kPadButton},
      {"east", SDL_HAT_CENTERED, 1, 0, 0, base | BoardInput::kPadButton},
      {"north", SDL_HAT_CENTERED, 3, 0, 0, base},
  };
  for (const Case& c : cases) {
    known.hat(c.hat);
    known.axes(c.x, c.y);
    for (int b = 0; b < 6; ++b) known.button(b, b == c.button);
    EXPECT_EQ(leftWell(), c.bits) << c.what;
  }
  // North remapped to the turn, south to nothing.
  bindings.of(Seat::leftPlayer).buttons[static_cast<int>(Action::turn)] = kPadNorth;
  known.button(3, true);
  EXPECT_EQ(leftWell(), base | BoardInput::kPadButton);
  known.button(3, false);
  known.button(0, true);
  EXPECT_EQ(leftWell(), base);

  // The unknown pad steers the one-player well as ever: button 1 turns.
  unknown.button(0, true);
  unknown.hat(SDL_HAT_LEFT);
  EXPECT_EQ(readSeatInput(Seat::onePlayer, bindings, true).bits,
            base | BoardInput::kPadLeft | BoardInput::kPadButton);
}
