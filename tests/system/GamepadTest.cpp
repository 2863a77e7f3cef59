// Pads through the real SDL input code, played by SDL's virtual joysticks:
// plugged in, pushed, pulled out and plugged in again while captured.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/KControls.h"

namespace {

// One virtual pad: two axes, four buttons and a d-pad reported as a hat.
class VirtualPad {
 public:
  VirtualPad() {
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 4, 1);
    if (index >= 0) handle_ = SDL_JoystickOpen(index);
  }
  ~VirtualPad() { unplug(); }
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

  bool plugged() const { return handle_ != nullptr; }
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
  VirtualPad& plugIn() {
    pads.push_back(std::make_unique<VirtualPad>());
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

TEST_F(GamepadTest, PadsPluggedInAfterStartAndTheOrderOfPadsPresent) {
  EXPECT_FALSE(KControls::CaptureJoystick(0));
  EXPECT_FALSE(KControls::CaptureJoystick(1));
  EXPECT_FALSE(KControls::IsJoystickButtonDown(0, 1));

  VirtualPad& first = plugIn();
  first.button(0, true);
  EXPECT_TRUE(KControls::IsJoystickButtonDown(0, 1));
  EXPECT_FALSE(KControls::IsJoystickButtonDown(1, 1));

  VirtualPad& second = plugIn();
  second.button(1, true);
  EXPECT_TRUE(KControls::IsJoystickButtonDown(1, 0b10));
  EXPECT_FALSE(KControls::IsJoystickButtonDown(1, 0b01));

  // Without the first pad the second is the first present.
  first.unplug();
  EXPECT_TRUE(KControls::IsJoystickButtonDown(0, 0b10));
  EXPECT_FALSE(KControls::IsJoystickButtonDown(1, 0xffffffffu));
}
