/*
 * Checks KControls against a scripted backend that the fixture installs before each test and
 * removes after it, so every answer comes from fields the test sets by hand. The tests cover keys
 * read by id and by position, the names positions and pad buttons take in files, the stick
 * thresholds, button masks, joystick capture and release, and the mouse. A joystick reads nothing
 * until it is both present and captured.
 */
#include <gtest/gtest.h>

#include "engine/KControls.h"
#include "engine/KScriptedInput.h"

class ControlsTest : public ::testing::Test {
 protected:
  // The backend pointer is static and points at this fixture's member, so TearDown must clear it
  // before `input` is destroyed.
  void SetUp() override { KControls::SetBackend(&input); }
  void TearDown() override { KControls::SetBackend(nullptr); }
  KScriptedInput input;
};

TEST_F(ControlsTest, LeftAndRightModifiersAreToldApart) {
  input.press(kKeyRightShift);
  EXPECT_FALSE(KControls::IsKeyDown(kKeyLeftShift));
  EXPECT_TRUE(KControls::IsKeyDown(kKeyRightShift));
  input.press(kKeyLeftControl);
  EXPECT_FALSE(KControls::IsKeyDown(kKeyRightControl));
  EXPECT_TRUE(KControls::IsKeyDown(kKeyLeftControl));
  input.press(kKeyP);
  // Key id 40 is P in the name table, so pressing kKeyP shows up under the raw number too; ids
  // nobody pressed, 93 and 255 included, read as up.
  EXPECT_TRUE(KControls::IsKeyDown(40));
  EXPECT_FALSE(KControls::IsKeyDown(kKeyX));
  EXPECT_FALSE(KControls::IsKeyDown(93));
  EXPECT_FALSE(KControls::IsKeyDown(255));
}

TEST_F(ControlsTest, KeysByPositionAndTheirNames) {
  const int z = KControls::PositionOfKey(kKeyZ);
  EXPECT_EQ(KControls::PositionId(z), "Z");
  EXPECT_EQ(KControls::PositionId(KControls::PositionOfKey(kKeyLeftControl)), "Left Ctrl");
  EXPECT_FALSE(KControls::IsPositionDown(z));
  input.press(kKeyZ);
  EXPECT_TRUE(KControls::IsPositionDown(z));
  EXPECT_EQ(KControls::FirstPositionDown(), z);
  // Position 0 is what PositionFromId gives for an unknown name, so it stands for no key and never
  // reads as down, and neither does 512.
  EXPECT_FALSE(KControls::IsPositionDown(0));
  EXPECT_FALSE(KControls::IsPositionDown(512));
  // Names written to files read back; anything else is no key.
  for (const char* id : {"Z", "Left Ctrl", "Right Shift", "Space", "Keypad 4", ","})
    EXPECT_EQ(KControls::PositionId(KControls::PositionFromId(id)), id);
  // Names match exactly and by case: "Left ctrl" and "z" are no key even though "Left Ctrl" and
  // "Z" are.
  for (const char* id : {"", "z", "Nonsense", "Left ctrl"}) EXPECT_EQ(KControls::PositionFromId(id), 0) << id;
  EXPECT_EQ(KControls::PadButtonFromId(KControls::PadButtonId(kPadEast)), kPadEast);
  EXPECT_EQ(KControls::PadButtonFromId("dpleft"), kPadLeft);
  EXPECT_EQ(KControls::PadButtonFromId("misc1"), -1) << "only the buttons every pad has";
  EXPECT_EQ(KControls::PadButtonFromId("nonsense"), -1);
}

TEST_F(ControlsTest, KeyNamesFollowTheTable) {
  struct Case {
    uint8_t id;
    const char* name;
  } cases[] = {{0, "Left"}, {4, "Space"}, {24, "Escape"}, {25, "A"}, {40, "P"}, {50, "Z"},
               {51, "0"},   {61, "Keypad 0"}, {72, "Keypad +"}, {73, "Keypad -"}, {92, "'"}};
  for (const Case& c : cases) EXPECT_STREQ(KControls::KeyName(c.id), c.name);
}

// Axes are unsigned, 0 to 65535, with 32767 at rest. The cases pin the edges: x of 10 or less is
// left, 65501 or more is right, and y of 65501 or more is down. The corner case (0, 65535) reports
// left and down together.
TEST_F(ControlsTest, StickThresholds) {
  input.joystickPresent[0] = true;
  ASSERT_TRUE(KControls::CaptureJoystick(0));
  struct Case {
    uint32_t x, y;
    bool left, right, down;
  } cases[] = {
      {10, 32767, true, false, false},     {11, 32767, false, false, false},
      {65500, 32767, false, false, false}, {65501, 32767, false, true, false},
      {32767, 65500, false, false, false}, {32767, 65501, false, false, true},
      {0, 65535, true, false, true},
  };
  for (const Case& c : cases) {
    input.joystick[0].x = c.x;
    input.joystick[0].y = c.y;
    EXPECT_EQ(KControls::IsJoystickLeft(0), c.left) << c.x;
    EXPECT_EQ(KControls::IsJoystickRight(0), c.right) << c.x;
    EXPECT_EQ(KControls::IsJoystickDown(0), c.down) << c.y;
  }
}

TEST_F(ControlsTest, ButtonsMasksAndCapture) {
  input.joystickPresent[0] = true;
  // A mask is down when any of its bits is pressed. 0b0110 shares bit 2 with 0b0100 and passes,
  // while 0b0011 shares none and fails. Before capture, even a matching mask reads false.
  input.joystick[0].buttons = 0b0100;  // button 3
  EXPECT_FALSE(KControls::IsJoystickButtonDown(0, 0b0100)) << "not captured yet";
  ASSERT_TRUE(KControls::CaptureJoystick(0));
  EXPECT_TRUE(KControls::IsJoystickButtonDown(0, 0b0110));
  EXPECT_FALSE(KControls::IsJoystickButtonDown(0, 0b0011));
  // Joystick 1 is not present, so capture fails, and setting its x to 0 afterwards still reads as
  // not left.
  EXPECT_FALSE(KControls::CaptureJoystick(1)) << "only joystick 0 is plugged in";
  EXPECT_FALSE(KControls::IsJoystickLeft(1));
  input.joystick[1].x = 0;
  EXPECT_FALSE(KControls::IsJoystickLeft(1));
  EXPECT_FALSE(KControls::CaptureJoystick(2));
  KControls::ReleaseJoystick(0);
  EXPECT_FALSE(KControls::IsJoystickButtonDown(0, 0b0100));
}

TEST_F(ControlsTest, UnpluggedJoystickAnswersFalse) {
  input.joystickPresent[0] = true;
  ASSERT_TRUE(KControls::CaptureJoystick(0));
  input.joystick[0].x = 0;
  EXPECT_TRUE(KControls::IsJoystickLeft(0));
  input.joystickPresent[0] = false;
  EXPECT_FALSE(KControls::IsJoystickLeft(0));
}

TEST_F(ControlsTest, CursorAndMouse) {
  // Two hides and then one show leave the cursor visible, so hides are not counted against shows.
  KControls::HideMouseCursor();
  KControls::HideMouseCursor();
  KControls::ShowMouseCursor();
  EXPECT_TRUE(input.cursorVisible);
  // Mouse coordinates come back unclamped, even when they fall off the screen, as with -5 and 700.
  input.mouseX = -5;
  input.mouseY = 700;
  input.mouseButton = true;
  EXPECT_EQ(KControls::GetMouseX(), -5);
  EXPECT_EQ(KControls::GetMouseY(), 700);
  EXPECT_TRUE(KControls::IsMouseButtonDown());
}
