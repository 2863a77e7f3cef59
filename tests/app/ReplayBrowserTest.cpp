// What the replays screen writes about a recording: when it ended, the
// game type and players, the result from the players' side and the match
// time, and the faces of both sides.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "app/ReplayBrowser.h"

namespace {

// TZ is forced to UTC and tzset rereads it before any formatting, so the when line comes out the
// same whatever zone the machine uses.
TEST(ReplayBrowserTest, ARowNamesWhenWhatWhoAndHowLong) {
  setenv("TZ", "UTC", 1);
  tzset();
  // The length is shown in minutes and seconds, cut down and not rounded. 4286 frames shows 1:00,
  // and 12857 is one frame short of three times that, so it shows 2:59. A one-player result is
  // told from the player's side. Two players name the side that won. Computers on both sides
  // replace the player count, and an unknown result leaves the line empty.
  struct Case {
    uint8_t mode;
    bool computers;
    RuleSet ruleSet;
    bool resultKnown;
    uint8_t wins[2];
    uint32_t frames;
    RecordingLines expected;
  } cases[] = {
      {1, false, RuleSet::water, true, {2, 1}, 12857, {"2026-12-14 10:31", "Flood, 1 player", "Won 2-1", "2:59"}},
      {1, false, RuleSet::pairs, true, {0, 2}, 4286, {"2026-12-14 10:31", "Pairs, 1 player", "Lost 0-2", "1:00"}},
      {1, false, RuleSet::groups, true, {1, 0}, 0, {"2026-12-14 10:31", "Classic, 1 player", "Left 1-0", "0:00"}},
      {2, false, RuleSet::groups, true, {1, 2}, 43000, {"2026-12-14 10:31", "Classic, 2 players", "Right won 1-2", "10:02"}},
      {2, true, RuleSet::water, true, {2, 0}, 100, {"2026-12-14 10:31", "Flood, computers", "Left won 2-0", "0:01"}},
      {2, false, RuleSet::pairs, false, {0, 0}, 100, {"2026-12-14 10:31", "Pairs, 2 players", "", "0:01"}},
  };
  for (const Case& c : cases) {
    RecordingEntry entry;
    entry.endTime = 1797244260;  // 2026-12-14 10:31 UTC
    entry.header.mode = c.mode;
    entry.header.computerOnBothSides = c.computers;
    entry.header.ruleSet = c.ruleSet;
    entry.header.resultKnown = c.resultKnown;
    entry.header.roundWins[0] = c.wins[0];
    entry.header.roundWins[1] = c.wins[1];
    entry.header.frames = c.frames;
    // The four lines are compared one by one, so a failure names the line that differs.
    const RecordingLines lines = recordingLines(entry);
    EXPECT_EQ(lines.when, c.expected.when);
    EXPECT_EQ(lines.kind, c.expected.kind);
    EXPECT_EQ(lines.result, c.expected.result);
    EXPECT_EQ(lines.length, c.expected.length);
  }
}

// In a one-player match the right face is the computer numbered by lastLevel. Two players give
// you2 on the right. With computers on both sides and ownOpponents set, each side's face comes
// from its entry in opponents.
TEST(ReplayBrowserTest, TheFacesAreThoseTheMatchShowed) {
  Replay ladder;
  ladder.mode = 1;
  ladder.lastLevel = 4;
  EXPECT_EQ(recordingFaces(ladder).left, "data\\gfx\\you.tga");
  EXPECT_EQ(recordingFaces(ladder).right, "data\\gfx\\cpu4.tga");
  Replay pair;
  pair.mode = 2;
  EXPECT_EQ(recordingFaces(pair).right, "data\\gfx\\you2.tga");
  Replay computers;
  computers.mode = 2;
  computers.computerOnBothSides = true;
  computers.ownOpponents = true;
  computers.opponents[0] = 3;
  computers.opponents[1] = 11;
  EXPECT_EQ(recordingFaces(computers).left, "data\\gfx\\cpu3.tga");
  EXPECT_EQ(recordingFaces(computers).right, "data\\gfx\\cpu11.tga");
}

}  // namespace
