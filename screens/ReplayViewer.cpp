#include "screens/ReplayViewer.h"

#include "settings/Prefs.h"
#include "app/Statics.h"
#include "engine/KControls.h"
#include "screens/GameMatchScreen.h"
#include "match/MatchFlow.h"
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

}  // namespace

void watchReplay(const Replay& replay) {
  GameMatchScreen screen(gameMatch, boardSounds);
  ViewerInput input(replay, screen);
  MatchFlow flow(gameMatch, screen, input);
  flow.setUpMatch(replayConfig(replay));
  flow.playMatch();
  screen.tearDown();
}
