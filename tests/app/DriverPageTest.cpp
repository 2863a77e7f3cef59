/*
 * Checks that only the driver page's download corner opens the download page: first the hit test
 * at each edge, then showDriverPage under scripted mouse input, with a hook that records what the
 * shell would open.
 */
#include "app/Config.h"
#include "app/DriverPage.h"
#include "tests/app/MenuTestFixture.h"

namespace {

std::vector<std::string> opened;
// Stands in for the shell open, logging each document with its window mode.
void recordOpen(const char* document, bool maximised) {
  opened.push_back(std::string(document) + (maximised ? " maximised" : " normal"));
}

}  // namespace

TEST(DriverPage, OnlyTheDownloadCornerOpensTheDriverPage) {
  // The corner spans 504..638 by 362..479; each edge is paired with the pixel just outside it.
  const struct {
    int x, y;
    bool download;
  } cases[] = {{503, 400, false}, {639, 400, false}, {504, 362, true}, {638, 479, true},
               {504, 361, false}, {638, 480, false}, {400, 420, false}};  // the last: the continue button
  for (const auto& c : cases) EXPECT_EQ(isDriverDownloadClick(c.x, c.y), c.download) << c.x << "," << c.y;
}

TEST(DriverPage, ClickDecidesBetweenPlayingOnAndOpeningTheDownloadPage) {
  RecordingErrors errors;
  SetErrorSink(&errors);
  KScriptedInput input;
  KControls::SetBackend(&input);
  SetShellOpenHook(recordOpen);
  opened.clear();

  input.mouseButton = true;
  input.mouseX = 503;
  input.mouseY = 400;
  // A press outside the corner returns false and opens nothing.
  EXPECT_FALSE(showDriverPage());
  EXPECT_TRUE(opened.empty());

  input.mouseX = 504;
  input.mouseY = 362;
  EXPECT_TRUE(showDriverPage());
  EXPECT_EQ(opened, std::vector<std::string>{std::string(driverDownloadAddress) + " maximised"});

  SetShellOpenHook(nullptr);
  KControls::SetBackend(nullptr);
  SetErrorSink(nullptr);
}
