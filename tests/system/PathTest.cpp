/*
 * Tests how the engine builds full paths from the base folder and a data name, with slash or
 * backslash separators and a leading separator or colon dropped. The result points to storage that
 * the next `MakeFullPath` call rewrites, so callers copy it if they need to keep it. Other tests
 * check that the base folder can be found from the running executable, that the millisecond clock
 * and year are sane, and that `ReportError` reaches the installed sink.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/KSystem.h"

TEST(PathTest, JoinsDataNamesToTheBaseFolder) {
  SetBaseFolderForTesting("/games/play");
  struct Case {
    const char* name;
    const char* full;
  } cases[] = {
      {"data\\gfx\\crops.tga", "/games/play/data/gfx/crops.tga"},
      {"data/gfx/crops.tga", "/games/play/data/gfx/crops.tga"},
      {"\\data\\x.tga", "/games/play/data/x.tga"},
      {"/data/x.tga", "/games/play/data/x.tga"},
      {":prefs.raw", "/games/play/prefs.raw"},
      {"prefs.raw", "/games/play/prefs.raw"},
  };
  for (const Case& c : cases) EXPECT_STREQ(MakeFullPath(c.name), c.full) << c.name;
}

TEST(PathTest, NextCallOverwritesTheResult) {
  SetBaseFolderForTesting("/g");
  const char* first = MakeFullPath("a.tga");
  // Copy before the second call, because that call rewrites what `first` points at.
  std::string copy = first;
  const char* second = MakeFullPath("b.tga");
  EXPECT_EQ(copy, "/g/a.tga");
  EXPECT_STREQ(second, "/g/b.tga");
}

TEST(PathTest, LongPathsAreNeverCut) {
  // The folder is 301 characters and the name 400, so the joined path of 702 characters must come
  // back whole.
  std::string folder = "/" + std::string(300, 'd');
  SetBaseFolderForTesting(folder);
  std::string name(400, 'n');
  EXPECT_EQ(std::string(MakeFullPath(name.c_str())), folder + "/" + name);
}

TEST(PathTest, BaseFolderIsTheExecutablesFolder) {
  // With the base folder emptied, `InitBaseFolder` has to find it again, and the test binary,
  // system_tests, must sit in the folder it finds.
  SetBaseFolderForTesting("");
  InitBaseFolder();
  std::string exe = GetBaseFolder() + "/system_tests";
  FILE* f = std::fopen(exe.c_str(), "rb");
  EXPECT_NE(f, nullptr) << exe;
  if (f) std::fclose(f);
}

TEST(PathTest, ClockAndYear) {
  uint32_t a = KClock::GetMilliseconds();
  uint32_t b = KClock::GetMilliseconds();
  // Unsigned subtraction keeps the gap small even if the counter wraps between the two calls.
  EXPECT_LE(b - a, 1000u);
  EXPECT_GE(GetCurrentYear(), 2024);
}

namespace {
struct RecordingSink : KErrorSink {
  std::string caption, text;
  void Report(const char* c, const char* t) override {
    caption = c;
    text = t;
  }
};
}  // namespace

TEST(PathTest, ErrorReportsGoThroughTheSink) {
  RecordingSink sink;
  SetErrorSink(&sink);
  ReportError("Non supported Format", "/x/y.tga");
  // Unset the sink before checking, so the global is not left pointing at the stack object.
  SetErrorSink(nullptr);
  EXPECT_EQ(sink.caption, "Non supported Format");
  EXPECT_EQ(sink.text, "/x/y.tga");
}
