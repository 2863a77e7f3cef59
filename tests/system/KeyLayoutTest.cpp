// Keys through the real keyboard layout of an X server: a German layout
// swaps Y and Z, so the key that types Z sits where US keyboards have Y.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/KControls.h"

namespace {

bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

class KeyLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY") || !run("command -v xdotool >/dev/null && command -v setxkbmap >/dev/null"))
      GTEST_SKIP() << "needs an X display with xdotool and setxkbmap";
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window = SDL_CreateWindow("KeyLayoutTest", 0, 0, 64, 64, SDL_WINDOW_SHOWN);
    ASSERT_NE(window, nullptr);
    KControls::Init(window);
    KControls::SetBackend(nullptr);
    settle();
    run("xdotool search --name '^KeyLayoutTest$' windowfocus --sync >/dev/null 2>&1");
    settle();
  }
  void TearDown() override {
    run("setxkbmap us");
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  static void settle() {
    for (int i = 0; i < 20; ++i) {
      SDL_PumpEvents();
      SDL_Delay(10);
    }
  }

  // Holds the key that types `keysym`, asks about `id`, and lets go.
  static bool heldAnswers(const char* keysym, uint8_t id) {
    run(std::string("xdotool keydown ") + keysym);
    bool down = false;
    for (int i = 0; i < 100 && !down; ++i) {
      SDL_Delay(5);
      down = KControls::IsKeyDown(id);
    }
    run(std::string("xdotool keyup ") + keysym);
    settle();
    return down;
  }

  SDL_Window* window = nullptr;
};

}  // namespace

TEST_F(KeyLayoutTest, LettersFollowTheLayoutAndLeftAndRightAreToldApart) {
  EXPECT_TRUE(heldAnswers("p", kKeyP));
  // xdotool holds left Shift with any Shift keysym it types, so the left one
  // is the one that shows the two apart.
  EXPECT_TRUE(heldAnswers("Shift_R", kKeyRightShift));
  EXPECT_TRUE(heldAnswers("Shift_L", kKeyLeftShift));
  EXPECT_FALSE(heldAnswers("Shift_L", kKeyRightShift));
  EXPECT_TRUE(heldAnswers("Control_L", kKeyLeftControl));
  EXPECT_FALSE(heldAnswers("Control_L", kKeyRightControl));
  EXPECT_FALSE(KControls::IsKeyDown(kKeyP));

  ASSERT_TRUE(run("setxkbmap de"));
  settle();
  EXPECT_TRUE(heldAnswers("z", kKeyZ));
  EXPECT_FALSE(heldAnswers("y", kKeyZ));
  // The default bindings follow the layout; a key is named as the layout
  // labels it, and kept by where it sits.
  const int z = KControls::PositionOfKey(kKeyZ);
  EXPECT_EQ(KControls::PositionId(z), "Y");
  EXPECT_EQ(KControls::PositionLabel(z), "Z");
}
