// Shared pieces of the audio tests: the manual sound device and pulling
// frames from it as the audio callback would.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/KSample.h"
#include "engine/SoundDevice.h"

// Every KSample made inside a test of this fixture shares a device whose
// frames the test pulls itself.
class ManualDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetSoundBackendForTesting(SoundBackend::kManual);
    KSample::SetMasterVolumes(100, 100);
  }
  void TearDown() override {
    SetSoundBackendForTesting(SoundBackend::kSystem);
    KSample::SetMasterVolumes(100, 100);
  }

  static std::vector<int16_t> Pull(int frames) {
    std::vector<int16_t> out(frames * 2);
    EXPECT_TRUE(PullSoundForTesting(out.data(), frames));
    return out;
  }
};

inline bool AllZero(const std::vector<int16_t>& samples) {
  for (int16_t s : samples) {
    if (s != 0) return false;
  }
  return true;
}
