// Opens the game window (the program's own screen object) once for all
// menu tests, when a display is there.
#include <gtest/gtest.h>

#include "engine/KGraphic.h"
#include "app/Statics.h"

namespace {

class WindowEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (screen.CreateGameWindow(640, 480, 16, true, "Vessa menu test")) KGraphic::SetTextureFiltering(true);
  }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new WindowEnvironment);
  return RUN_ALL_TESTS();
}
