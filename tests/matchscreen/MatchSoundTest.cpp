// What a player hears and how many frames they see around a match on the
// game's screen, as the sound device's manual backend and the flip count
// tell them: the set-up's fades and tune, the round's glass sound, the
// volumes the match restores and the menu tune after the tear-down.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/MenuSounds.h"
#include "app/Music.h"
#include "app/Statics.h"
#include "engine/KSample.h"
#include "engine/ScreenDetails.h"
#include "engine/SoundDevice.h"
#include "match/MatchFlow.h"
#include "tests/matchscreen/MatchScreenFixture.h"
#include "screens/LocalPlayers.h"

namespace {

using Phases = std::vector<std::pair<std::string, uint64_t>>;

// The game's screen, noting the flips of each set-up step, the number the
// match tune was drawn from and the sound as the countdown starts.
class PhasedScreen : public GameMatchScreen {
 public:
  using GameMatchScreen::GameMatchScreen;
  Phases phases;
  int drawnNumber = -1;
  uint64_t countdownStart = 0;
  SoundRecordForTesting atCountdown;

  void fadeOutScreen() override {
    counted("fade-out", [this] { GameMatchScreen::fadeOutScreen(); });
  }
  void showLoadingLabel(bool fadeIn) override {
    counted(fadeIn ? "label in" : "label out", [this, fadeIn] { GameMatchScreen::showLoadingLabel(fadeIn); });
  }
  void fadeInMatchScreen() override {
    counted("fade-in", [this] { GameMatchScreen::fadeInMatchScreen(); });
  }
  void playMatchMusic(int r) override {
    drawnNumber = r;
    GameMatchScreen::playMatchMusic(r);
  }
  void startCountdown() override {
    atCountdown = ReadSoundRecordForTesting();
    countdownStart = FlipsForTesting();
    GameMatchScreen::startCountdown();
  }

 private:
  template <class Step>
  void counted(const char* name, Step step) {
    const uint64_t before = FlipsForTesting();
    step();
    phases.emplace_back(name, FlipsForTesting() - before);
  }
};

class MatchSoundTest : public MatchScreenTest {
 protected:
  void SetUp() override {
    MatchScreenTest::SetUp();
    if (IsSkipped()) return;
    // The Boards opened the device before main: the test takes it over.
    SetSoundBackendForTesting(SoundBackend::kManual);
    prefs.musicLevel = 9;
    // The menu as the game leaves it when a match starts.
    music = std::make_unique<KSample>();
    ASSERT_TRUE(music->LoadModule(MakeFullPath("data\\audio\\vessa.xm")));
    music->SetModuleOrder(kMenuMusicOrder);
    music->PlayModule(true);
    KSample::SetMasterVolumes(7 * prefs.musicLevel, -1);
    loadMenuSounds();
    ClearSoundRecordForTesting();
  }
  void TearDown() override {
    releaseMenuSounds();
    music.reset();
    KSample::SetMasterVolumes(100, 100);
    SetSoundBackendForTesting(SoundBackend::kSystem);
    MatchScreenTest::TearDown();
  }

  static int effectsNamed(const SoundRecordForTesting& record, const std::string& file, int32_t volume) {
    int n = 0;
    for (const EffectStartForTesting& e : record.effects) n += e.file == file && e.volume == volume;
    return n;
  }
};

TEST_F(MatchSoundTest, SetUpFadesTheMenuTuneOutAndStartsTheMatchTuneAtFullVolume) {
  PhasedScreen matchScreen(match, boardSounds);
  MatchFlow flow(match, matchScreen, localPlayers());
  input.press(kKeyEscape);  // the match ends on its first frame
  const uint64_t start = FlipsForTesting();
  flow.setUpMatch(MatchConfig());
  flow.runRoundStart();
  const uint64_t setUpFlips = FlipsForTesting() - start;

  // 20 frames of the grabbed menu fading and a black one; the label in and
  // out over 26 frames each; 41 frames of the background fading in and the
  // finished one; the countdown.
  EXPECT_EQ(matchScreen.phases,
            (Phases{{"fade-out", 21}, {"label in", 26}, {"label out", 26}, {"fade-in", 42}}));
  EXPECT_EQ(FlipsForTesting() - matchScreen.countdownStart, 210u);
  EXPECT_EQ(setUpFlips, 21u + 26u + 26u + 42u + 210u);

  // The loading label took the music master from 63 down to silence...
  const std::vector<int32_t>& masters = matchScreen.atCountdown.musicMasters;
  ASSERT_EQ(masters.size(), 27u);  // 26 label frames and the restore
  EXPECT_LT(masters.front(), 63);
  EXPECT_EQ(masters[25], 0);
  // ...and the match put it back before the round started.
  EXPECT_EQ(masters.back(), 63);
  EXPECT_EQ(matchScreen.atCountdown.musicMaster, 63);
  // The match tune: order 1 for an even number drawn, 28 for an odd one.
  ASSERT_GE(matchScreen.drawnNumber, 0);
  EXPECT_TRUE(matchScreen.atCountdown.musicPlaying);
  EXPECT_EQ(matchScreen.atCountdown.musicOrder, matchScreen.drawnNumber % 2 == 0 ? 1 : 28)
      << "drawn " << matchScreen.drawnNumber;
  EXPECT_TRUE(matchScreen.atCountdown.effects.empty());

  // The round opened with the glass sound at 50; the effects master kept
  // its value.
  const SoundRecordForTesting afterSetUp = ReadSoundRecordForTesting();
  EXPECT_EQ(effectsNamed(afterSetUp, "openglass.ogg", 50), 1);
  EXPECT_EQ(afterSetUp.effectsMaster, 100);

  flow.playMatch();
  const uint64_t beforeTearDown = FlipsForTesting();
  matchScreen.tearDown();
  EXPECT_EQ(FlipsForTesting() - beforeTearDown, 21u);
  // The menu's tune is back, at the menu's volume.
  const SoundRecordForTesting after = ReadSoundRecordForTesting();
  EXPECT_TRUE(after.musicPlaying);
  EXPECT_EQ(after.musicOrder, kMenuMusicOrder);
  EXPECT_EQ(after.musicMaster, 63);
  EXPECT_TRUE(errors.captions.empty());
}

TEST_F(MatchSoundTest, MatchTuneFollowsTheParityOfTheNumberDrawn) {
  GameMatchScreen matchScreen(match, boardSounds);
  const struct {
    int drawn, order;
  } cases[] = {{0, 1}, {1, 28}, {2, 1}, {32767, 28}, {12346, 1}};
  for (const auto& c : cases) {
    matchScreen.playMatchMusic(c.drawn);
    const SoundRecordForTesting record = ReadSoundRecordForTesting();
    EXPECT_TRUE(record.musicPlaying) << c.drawn;
    EXPECT_EQ(record.musicOrder, c.order) << c.drawn;
  }
}

}  // namespace
