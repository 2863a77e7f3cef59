// A Board plays thunder and scissors only while that sound is not already
// playing, and whether it still plays depends on the wall clock. Nothing in
// the match depends on it, but traces list the sounds played, so the tests
// that compare traces run as vessa-sim does: with no sounds to load.
#include <gtest/gtest.h>

#include "engine/KSystem.h"

namespace {

class NoBoardSounds : public ::testing::Environment {
 public:
  void SetUp() override { SetBaseFolderForTesting("/nonexistent/vessa-test"); }
};

::testing::Environment* const noBoardSounds = ::testing::AddGlobalTestEnvironment(new NoBoardSounds);

}  // namespace
