#include "screens/ReplayViewer.h"

#include "settings/Prefs.h"
#include "app/Statics.h"
#include "engine/KControls.h"
#include "screens/GameMatchScreen.h"
#include "engine/KSystem.h"
#include "match/MatchFlow.h"
#include "screens/MatchPictures.h"
#include "match/MatchValues.h"
#include "match/ReplayInput.h"

namespace {

constexpr int kFastForward = 4;
constexpr int kRecordedPauseFrames = 60;

// The recording answers the match; the viewer's keys only steer the
// watching.
class ViewerInput : public ReplayInput {
 public:
  ViewerInput(const Replay& replay, GameMatchScreen& screen) : ReplayInput(replay), screen_(screen) {}

  bool escape(MatchScreen& screen) override {
    if (KControls::IsKeyDown(kKeyEscape)) return true;
    if (KControls::IsKeyDown(kKeyP)) screen_.pauseMatch();
    const bool f = KControls::IsKeyDown(kKeyF);
    if (f && !fHeld_) fast_ = !fast_;
    fHeld_ = f;
    screen_.setFramesPerFlip(fast_ ? kFastForward : 1);
    return ReplayInput::escape(screen);
  }
  bool pause(MatchScreen& screen) override {
    if (ReplayInput::pause(screen)) screen_.showPause(kRecordedPauseFrames);
    return false;
  }
  RematchAnswer rematch(MatchScreen& screen) override {
    const RematchAnswer answer = ReplayInput::rematch(screen);
    screen_.showRematchAnswer(answer);
    return answer;
  }

 private:
  GameMatchScreen& screen_;
  bool fast_ = false;
  bool fHeld_ = true;  // the key that started the replay may still be down
};

// Says that the match is a recording, and shows the sides it recorded: a
// match between two computer players shows their two faces.
class ReplayScreen : public GameMatchScreen {
 public:
  explicit ReplayScreen(const Replay& replay) : GameMatchScreen(gameMatch, boardSounds), replay_(replay) {}

  void loadFaces(int32_t mode) override {
    GameMatchScreen::loadFaces(mode);
    if (!replay_.computerOnBothSides) return;
    const int32_t left = replay_.ownOpponents ? replay_.opponents[0] : gameMatch.levelNumber;
    const int32_t right = replay_.ownOpponents ? replay_.opponents[1] : gameMatch.levelNumber;
    if (leftFace) leftFace->LoadPicture(MakeFullPath(rightFaceName(vsComputer, left)), true, false, true);
    if (rightFace) rightFace->LoadPicture(MakeFullPath(rightFaceName(vsComputer, right)), true, false, true);
  }
  void flip() override {
    if (panelPicture) panelPicture->BlitAlpha(884, 2, 1000, 32, 262, 443, false, false);
    GameMatchScreen::flip();
  }

 private:
  const Replay& replay_;
};

}  // namespace

void watchReplay(const Replay& replay) {
  ReplayScreen screen(replay);
  ViewerInput input(replay, screen);
  MatchFlow flow(gameMatch, screen, input);
  flow.setUpMatch(replayConfig(replay));
  flow.playMatch();
  screen.tearDown();
}
