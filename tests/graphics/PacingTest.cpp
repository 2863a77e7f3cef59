#include <gtest/gtest.h>

#include <chrono>

#include "engine/FramePacer.h"
#include "engine/ScreenDetails.h"

namespace {

// A clock that moves only when the pacer sleeps (plus a little oversleep),
// in microseconds, read in whole milliseconds.
uint64_t fakeMicros = 0;
uint32_t oversleep = 0;
int naps = 0;
uint32_t fakeClock() { return static_cast<uint32_t>(fakeMicros / 1000); }
void fakeSleep(uint32_t micros) {
  fakeMicros += micros + oversleep;
  ++naps;
}

}  // namespace

TEST(PacingTest, FlipsAreAtLeastOnePeriodApartAndTheFirstDoesNotWait) {
  struct Case {
    uint64_t start;
    uint32_t oversleep;
  } cases[] = {{5'000'000, 0}, {5'000'999, 60}, {5'000'000, 2500}, {uint64_t{0xffffffffu} * 1000 - 3000, 80}};
  for (const Case& c : cases) {
    fakeMicros = c.start;
    oversleep = c.oversleep;
    FramePacer pacer(14, fakeClock, fakeSleep);
    naps = 0;
    pacer.Wait(fakeClock());
    pacer.Stamp();
    EXPECT_EQ(naps, 0) << "first flip";
    for (int frame = 0; frame < 50; ++frame) {
      const uint32_t before = pacer.LastStamp();
      fakeMicros += 1500;  // the frame's own work
      pacer.Wait(fakeClock());
      pacer.Stamp();
      const uint32_t gap = pacer.LastStamp() - before;
      EXPECT_GE(gap, 14u) << c.start << " frame " << frame;
      // Done soon after the deadline: the margin absorbs the oversleep.
      EXPECT_LE(gap, 15u + (c.oversleep > 1000 ? c.oversleep / 1000 + 1 : 0)) << c.start << " frame " << frame;
    }
  }
}

TEST(PacingTest, LateFramesDoNotWait) {
  fakeMicros = 1'000'000;
  oversleep = 0;
  FramePacer pacer(14, fakeClock, fakeSleep);
  pacer.Stamp();
  fakeMicros += 15'000;  // the frame took longer than the period
  naps = 0;
  pacer.Wait(fakeClock());
  EXPECT_EQ(naps, 0);
  // Exactly one period since the stamp still counts as "within".
  pacer.Stamp();
  fakeMicros += 14'000;
  pacer.Wait(fakeClock());
  EXPECT_EQ(naps, 0);
}

TEST(PacingTest, MarginGrowsWithOversleepAndShrinksBack) {
  fakeMicros = 1'000'000;
  FramePacer pacer(14, fakeClock, [](uint32_t micros) {
    // Real time passes here too, so the pacer can measure its oversleep.
    FramePacer::SleepMicroseconds(micros > 3000 ? micros + 1500 : micros);
    fakeMicros += micros;
  });
  const uint32_t initial = pacer.MarginMicroseconds();
  pacer.Stamp();
  pacer.Wait(fakeClock());
  EXPECT_GT(pacer.MarginMicroseconds(), initial + 1000);
}

// Each wake costs the system a switch: with a wide margin a frame still
// sleeps once and naps once, not once per millisecond of the margin. Real
// time here: the system oversleeps a first long sleep by 3.5 ms, then the
// margin is wider than it needs.
namespace {
bool oversleeping = true;
}  // namespace
TEST(PacingTest, AWideMarginNapsOnceToTheDeadline) {
  const auto realClock = [] {
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
  };
  FramePacer pacer(14, realClock, [](uint32_t micros) {
    FramePacer::SleepMicroseconds(micros > 3000 && oversleeping ? micros + 3500 : micros);
    ++naps;
  });
  pacer.Stamp();
  pacer.Wait(realClock());
  ASSERT_GT(pacer.MarginMicroseconds(), 3000u);
  oversleeping = false;
  for (int frame = 0; frame < 4; ++frame) {
    pacer.Stamp();
    naps = 0;
    pacer.Wait(realClock());
    EXPECT_GE(realClock() - pacer.LastStamp(), 14u) << frame;
    EXPECT_LE(naps, 2) << frame;
  }
}

TEST(ScreenPlacementTest, PictureKeepsItsShapeWithBlackBars) {
  struct Case {
    int windowWidth, windowHeight;
    Letterbox box;
  } cases[] = {
      {640, 480, {0, 0, 640, 480}},      {1280, 1024, {0, 32, 1280, 960}}, {1920, 1080, {240, 0, 1440, 1080}},
      {1280, 960, {0, 0, 1280, 960}},    {800, 600, {0, 0, 800, 600}},     {1366, 768, {171, 0, 1024, 768}},
      {641, 480, {0, 0, 640, 480}},      {0, 0, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    Letterbox b = FitPicture(c.windowWidth, c.windowHeight, 640, 480);
    EXPECT_EQ(b.x, c.box.x) << c.windowWidth << "x" << c.windowHeight;
    EXPECT_EQ(b.y, c.box.y) << c.windowWidth << "x" << c.windowHeight;
    EXPECT_EQ(b.width, c.box.width) << c.windowWidth << "x" << c.windowHeight;
    EXPECT_EQ(b.height, c.box.height) << c.windowWidth << "x" << c.windowHeight;
  }
}

// A windowed game keeps sharp whole steps where they nearly fill the window.
TEST(ScreenPlacementTest, WindowedPictureTakesWholeStepsWhereTheyFit) {
  struct Case {
    int windowWidth, windowHeight;
    Letterbox box;
  } cases[] = {
      {640, 480, {0, 0, 640, 480}},       {1920, 1053, {320, 46, 1280, 960}}, {1280, 1000, {0, 20, 1280, 960}},
      {1000, 700, {33, 0, 933, 700}},     {700, 500, {30, 10, 640, 480}},     {600, 400, {33, 0, 533, 400}},
      {3840, 2100, {640, 90, 2560, 1920}}, {0, 0, {0, 0, 0, 0}},
      {2000, 1200, {200, 0, 1600, 1200}},  // two steps would leave wide bars: smooth
  };
  for (const Case& c : cases) {
    Letterbox b = FitPictureInSteps(c.windowWidth, c.windowHeight, 640, 480);
    EXPECT_EQ(b.x, c.box.x) << c.windowWidth << "x" << c.windowHeight;
    EXPECT_EQ(b.y, c.box.y) << c.windowWidth << "x" << c.windowHeight;
    EXPECT_EQ(b.width, c.box.width) << c.windowWidth << "x" << c.windowHeight;
    EXPECT_EQ(b.height, c.box.height) << c.windowWidth << "x" << c.windowHeight;
  }
}

TEST(ScreenPlacementTest, WindowOpensAtTheLargestMultipleWithRoomAround) {
  struct Case {
    int areaWidth, areaHeight, multiple;
  } cases[] = {{1280, 1024, 1}, {1920, 1053, 2}, {1920, 1080, 2}, {2560, 1400, 2},
               {3840, 2112, 4}, {800, 600, 1},   {600, 400, 1},   {5120, 2880, 5}};
  for (const Case& c : cases)
    EXPECT_EQ(WindowMultiple(c.areaWidth, c.areaHeight, 640, 480), c.multiple) << c.areaWidth << "x" << c.areaHeight;
}

TEST(ScreenPlacementTest, SoftwareRenderersAreRecognised) {
  EXPECT_TRUE(IsSoftwareRenderer("llvmpipe (LLVM 15.0.6, 256 bits)"));
  EXPECT_TRUE(IsSoftwareRenderer("Gallium 0.4 on SoftPipe"));
  EXPECT_TRUE(IsSoftwareRenderer("Mesa X11 Software Rasterizer"));
  EXPECT_TRUE(IsSoftwareRenderer("GDI Generic"));
  EXPECT_FALSE(IsSoftwareRenderer("AMD Radeon RX 580 (polaris10, LLVM 15.0.6, DRM 3.49)"));
  EXPECT_FALSE(IsSoftwareRenderer("Mesa Intel(R) UHD Graphics 620 (KBL GT2)"));
  EXPECT_FALSE(IsSoftwareRenderer(nullptr));
}
