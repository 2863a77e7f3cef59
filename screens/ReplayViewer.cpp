#include "screens/ReplayViewer.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "app/ControlsSheet.h"
#include "app/MenuNavigation.h"
#include "app/Statics.h"
#include "engine/KControls.h"
#include "engine/KGraphic.h"
#include "engine/KScreen.h"
#include "engine/KSystem.h"
#include "match/MatchValues.h"
#include "match/ReplayInput.h"
#include "match/ReplaySeeker.h"
#include "match/ReplayTakeover.h"
#include "app/ReplayNotice.h"
#include "screens/ArtBlit.h"
#include "screens/GameMatchScreen.h"
#include "screens/LocalPlayers.h"
#include "screens/MatchPictures.h"
#include "screens/PlayOnChoice.h"
#include "settings/Prefs.h"
#include "tools/gfxgen/Rects.h"

namespace {

namespace sheet = gfx::controls;

// The timeline runs along the top of the screen, above the wells.
constexpr int kBarX = 20, kBarW = 600, kBarY = 4, kBarH = 6;
constexpr int kClickTop = 0, kClickBottom = 22;
// The time and the speed, under the timeline between the wells.
constexpr int kTimeCentreX = 320, kTimeY = 12;
constexpr uint32_t kSeekStep = framesOfSeconds(5);
// "Play from here", over the VS between the two faces.
constexpr int kPlayLabelX = 270, kPlayLabelY = 296, kPlayLabelW = 100, kPlayLabelH = 34;
// A held key repeats after this many pictures, then every few.
constexpr int kRepeatDelay = 18, kRepeatEvery = 4;

std::string clock(uint32_t frames) {
  const uint32_t seconds = frames * 14u / 1000u;
  char text[16];
  std::snprintf(text, sizeof text, "%u:%02u", seconds / 60u, seconds % 60u);
  return text;
}

// The recording answers the match; a recorded rematch answer is shown as
// it was given, but not while seeking.
class ViewerInput : public ReplayInput {
 public:
  ViewerInput(const Replay& replay, GameMatchScreen& screen) : ReplayInput(replay), screen_(screen) {}

  // Off while a jump draws the step it lands on.
  bool showAnswers = true;

  RematchAnswer rematch(MatchScreen& screen) override {
    const RematchAnswer answer = ReplayInput::rematch(screen);
    if (showAnswers && &screen == &screen_) screen_.showRematchAnswer(answer);
    return answer;
  }
  // A recorded pause does not hold the viewer: its own pause does that.
  bool pause(MatchScreen& screen) override {
    ReplayInput::pause(screen);
    return false;
  }

 private:
  GameMatchScreen& screen_;
};

// Says that the match is a recording, shows the sides it recorded (a
// match between two computer players shows their two faces), and draws
// the timeline over every picture.
class ReplayScreen : public GameMatchScreen {
 public:
  explicit ReplayScreen(const Replay& replay) : GameMatchScreen(gameMatch, boardSounds), replay_(replay) {}

  const ReplaySeeker* seeker = nullptr;
  int speed = kNormalSpeed;
  bool paused = false;
  // The "Play from here" panel while it is up.
  const PlayOnChoice* choice = nullptr;

  // The match played on from here: the player's face on the side taken,
  // the computer's (opponent `level`, 0: the one the match has there) on
  // the other, and no viewer controls.
  void playOn(int side, int32_t level) {
    playOnSide_ = side;
    playOnLevel_ = level;
    choice = nullptr;
    loadFaces(gameMatch.matchMode);
  }

  void loadFaces(int32_t mode) override {
    GameMatchScreen::loadFaces(mode);
    if (playOnSide_ >= 0) {
      const int32_t own = gameMatch.opponents[playOnSide_ == 0 ? 1 : 0];
      const int32_t level = playOnLevel_ != 0 ? playOnLevel_ : own != 0 ? own : gameMatch.levelNumber;
      const std::string player = MakeFullPath(kLeftFaceName);
      const std::string computer = MakeFullPath(rightFaceName(vsComputer, level));
      // Both names are kept: MakeFullPath hands back one buffer.
      if (leftFace) leftFace->LoadPicture((playOnSide_ == 0 ? player : computer).c_str(), true, false, true);
      if (rightFace) rightFace->LoadPicture((playOnSide_ == 1 ? player : computer).c_str(), true, false, true);
      return;
    }
    if (!replay_.computerOnBothSides) return;
    const int32_t left = replay_.ownOpponents ? replay_.opponents[0] : gameMatch.levelNumber;
    const int32_t right = replay_.ownOpponents ? replay_.opponents[1] : gameMatch.levelNumber;
    if (leftFace) leftFace->LoadPicture(MakeFullPath(rightFaceName(vsComputer, left)), true, false, true);
    if (rightFace) rightFace->LoadPicture(MakeFullPath(rightFaceName(vsComputer, right)), true, false, true);
  }
  // The pictures of the flow's steps, each kept to be drawn again.
  void drawCountdownFrame(int y, int count, int tick) override {
    last_ = Drawn::countdown;
    countdown_ = {y, count, tick};
    GameMatchScreen::drawCountdownFrame(y, count, tick);
  }
  void drawMatchFrame(const MatchFrameView& view) override {
    last_ = Drawn::running;
    lastView_ = view;
    for (int& n : lastView_.repairedFrames) n = 0;
    GameMatchScreen::drawMatchFrame(view);
  }
  void drawClosingFrame(float curtainPos) override {
    last_ = Drawn::closing;
    curtainPos_ = curtainPos;
    GameMatchScreen::drawClosingFrame(curtainPos);
  }
  void flip() override {
    if (playOnSide_ < 0) drawControls();
    GameMatchScreen::flip();
  }
  // The step the match stands at drawn again, with the controls.
  void redraw() {
    switch (last_) {
      case Drawn::countdown: GameMatchScreen::drawCountdownFrame(countdown_[0], countdown_[1], countdown_[2]); break;
      case Drawn::running: GameMatchScreen::drawMatchFrame(lastView_); break;
      case Drawn::closing: GameMatchScreen::drawClosingFrame(curtainPos_); break;
      case Drawn::nothing: break;
    }
    drawControls();
    KScreen::Flip(true);
  }
  // The frame of the timeline under the screen's x, or -1 off the bar.
  int frameAt(int x) const {
    if (!seeker || seeker->length() == 0) return -1;
    const int clamped = std::min(std::max(x, kBarX), kBarX + kBarW);
    return static_cast<int>(static_cast<int64_t>(clamped - kBarX) * seeker->length() / kBarW);
  }
  // There is a match to play on from where the recording stands.
  bool canPlayOn() const { return seeker && !seeker->ended(); }
  static bool overPlayLabel(int x, int y) {
    return x >= kPlayLabelX && x < kPlayLabelX + kPlayLabelW && y >= kPlayLabelY && y < kPlayLabelY + kPlayLabelH;
  }

 private:
  int barX(uint32_t frame) const {
    const uint32_t length = std::max<uint32_t>(seeker->length(), 1);
    return kBarX + static_cast<int>(static_cast<int64_t>(frame) * kBarW / length);
  }
  void drawControls() {
    if (panelPicture) blitAlpha(*panelPicture, gfx::panel::kReplayLabel, 262, 443);
    ControlsSheet& art = controlsSheet();
    if (!seeker || !art.loaded()) return;
    art.fill(kBarX - 2, kBarY - 2, kBarW + 4, kBarH + 4, 0.02f, 0.06f, 0.14f, 0.85f);
    art.fill(kBarX, kBarY, barX(seeker->frame()) - kBarX, kBarH, 1.0f, 0.75f, 0.2f, 1.0f);
    for (uint32_t end : seeker->roundEnds())
      if (end < seeker->length()) art.fill(barX(end) - 1, kBarY - 2, 2, kBarH + 4, 0.55f, 0.85f, 1.0f, 1.0f);
    art.blit(sheet::kTimelineKnob, barX(seeker->frame()) - sheet::kTimelineKnob.width() / 2, kBarY - 10);
    std::string line = clock(seeker->frame()) + " / " + clock(seeker->length());
    if (paused) line += "  ||";
    else if (speed != kNormalSpeed) line += speed < kNormalSpeed ? (speed == 0 ? "  x1/4" : "  x1/2")
                                                                  : "  x" + std::to_string(1 << (speed - kNormalSpeed));
    art.drawText(line, kTimeCentreX, kTimeY);
    if (canPlayOn() && !choice) {
      art.fill(kPlayLabelX, kPlayLabelY, kPlayLabelW, kPlayLabelH, 0.02f, 0.06f, 0.14f, 0.85f);
      art.fill(kPlayLabelX, kPlayLabelY, kPlayLabelW, 2, 1.0f, 0.75f, 0.2f, 1.0f);
      art.drawText("Play from", kTimeCentreX, kPlayLabelY - 2);
      art.drawText("here (H)", kTimeCentreX, kPlayLabelY + 13);
    }
    if (choice) choice->draw(art);
  }

  enum class Drawn { nothing, countdown, running, closing };
  const Replay& replay_;
  Drawn last_ = Drawn::nothing;
  std::array<int, 3> countdown_{};
  MatchFrameView lastView_;
  float curtainPos_ = 0.0f;
  int playOnSide_ = -1;
  int32_t playOnLevel_ = 0;
};

// The viewer's keys and pad buttons, one bit each in what is held.
enum Held {
  kPause, kPadPause, kFrameBack, kFrameOn, kBack, kOn, kPadBackward, kPadForward, kSlower, kFaster, kPadSlower,
  kPadFaster, kEnd, kFast, kPlayHere, kDigit0,
};
constexpr uint64_t bit(int held) { return uint64_t{1} << held; }
// The letters' key ids run from A to Z.
constexpr uint8_t kKeyH = kKeyA + 7;
// The steps that repeat while held.
constexpr uint64_t kRepeating =
    bit(kFrameBack) | bit(kFrameOn) | bit(kBack) | bit(kOn) | bit(kPadBackward) | bit(kPadForward);

// What the viewer's keys, pad and mouse ask for, read once a picture.
class ViewerControls {
 public:
  explicit ViewerControls(ReplayScreen& screen) : screen_(screen) { held_ = heldNow(); }

  bool leave = false;
  bool playHere = false;  // "Play from here": its key, pad button or label
  bool togglePause = false;
  int frameStep = 0;   // -1 or 1
  int seekStep = 0;    // -1 or 1: five seconds
  int speedStep = 0;   // -1 or 1
  int jumpTenth = -1;  // 0..9: that tenth of the match
  bool jumpEnd = false;
  int dragTo = -1;     // frame under a press or drag on the timeline

  void read() {
    const bool leaveHeld = KControls::IsKeyDown(kKeyEscape) || padButtonHeld(kPadEast) || padButtonHeld(kPadBack);
    leaveLatch_ = leaveLatch_ && leaveHeld;
    leave = leaveHeld && !leaveLatch_;
    const uint64_t now = heldNow();
    const uint64_t pressed = now & ~held_;
    held_ = now;
    repeat_ = (now & kRepeating) != 0 && (now & kRepeating) == (lastRepeating_) ? repeat_ + 1 : 0;
    lastRepeating_ = now & kRepeating;
    const bool again = repeat_ >= kRepeatDelay && (repeat_ - kRepeatDelay) % kRepeatEvery == 0;
    const uint64_t acting = pressed | (again ? now & kRepeating : 0);
    togglePause = (acting & (bit(kPause) | bit(kPadPause))) != 0;
    frameStep = (acting & bit(kFrameBack)) ? -1 : (acting & bit(kFrameOn)) ? 1 : 0;
    seekStep = (acting & (bit(kBack) | bit(kPadBackward))) ? -1 : (acting & (bit(kOn) | bit(kPadForward))) ? 1 : 0;
    speedStep = (acting & (bit(kSlower) | bit(kPadSlower))) ? -1 : (acting & (bit(kFaster) | bit(kPadFaster))) ? 1 : 0;
    jumpTenth = -1;
    for (int d = 0; d < 10; ++d)
      if (acting & bit(kDigit0 + d)) jumpTenth = d;
    jumpEnd = (acting & bit(kEnd)) != 0;
    fast_ = (acting & bit(kFast)) != 0;
    playHere = (acting & bit(kPlayHere)) != 0;
    readMouse();
  }
  // After a panel: what it was left with counts as seen, and the Escape
  // that closed it leaves nothing more.
  void afterPanel() {
    held_ = heldNow();
    leaveLatch_ = true;
    mouseLatch_ = true;
  }
  bool fastToggle() const { return fast_; }

 private:
  static uint64_t heldNow() {
    const struct {
      int held;
      bool down;
    } table[] = {
        {kPause, KControls::IsKeyDown(kKeySpace) || KControls::IsKeyDown(kKeyP)},
        {kPadPause, padButtonHeld(kPadSouth) || padButtonHeld(kPadStart)},
        {kFrameBack, KControls::IsKeyDown(kKeyComma)},
        {kFrameOn, KControls::IsKeyDown(kKeyPeriod)},
        {kBack, KControls::IsKeyDown(kKeyLeft)},
        {kOn, KControls::IsKeyDown(kKeyRight)},
        {kPadBackward, padButtonHeld(kPadLeft)},
        {kPadForward, padButtonHeld(kPadRight)},
        {kSlower, KControls::IsKeyDown(kKeyDown)},
        {kFaster, KControls::IsKeyDown(kKeyUp)},
        {kPadSlower, padButtonHeld(kPadDown)},
        {kPadFaster, padButtonHeld(kPadUp)},
        {kEnd, KControls::IsKeyDown(kKeyE)},
        {kFast, KControls::IsKeyDown(kKeyF)},
        {kPlayHere, KControls::IsKeyDown(kKeyH) || padButtonHeld(kPadNorth)},
    };
    uint64_t held = 0;
    for (const auto& t : table)
      if (t.down) held |= bit(t.held);
    for (int d = 0; d < 10; ++d)
      if (KControls::IsKeyDown(static_cast<uint8_t>(kKey0 + d))) held |= bit(kDigit0 + d);
    return held;
  }

  // A press on the timeline seeks there; holding it drags.
  void readMouse() {
    const bool down = KControls::IsMouseButtonDown();
    const int x = KControls::GetMouseX(), y = KControls::GetMouseY();
    if (down && !mouseLatch_) {
      dragging_ = y >= kClickTop && y <= kClickBottom;
      playHere = playHere || ReplayScreen::overPlayLabel(x, y);
    }
    if (!down) dragging_ = false;
    mouseLatch_ = down;
    dragTo = dragging_ ? screen_.frameAt(x) : -1;
  }

  ReplayScreen& screen_;
  uint64_t held_ = 0;
  uint64_t lastRepeating_ = 0;
  int repeat_ = 0;
  bool fast_ = false;
  bool mouseLatch_ = true;  // a press that started the replay is no seek
  bool dragging_ = false;
  bool leaveLatch_ = false;
};

// Where "Play from here" was asked for, and with what.
struct PlayOnAsk {
  bool asked = false;
  int side = 0;
  int32_t level = 0;
};

class Viewer {
 public:
  Viewer(ReplaySeeker& seeker, ReplayScreen& screen, ViewerInput& input)
      : seeker_(seeker), screen_(screen), input_(input), controls_(screen) {}

  // Until the player leaves, or asks to play on from where the recording
  // stands (the answer).
  PlayOnAsk run() {
    while (!KScreen::IsQuitRequested()) {
      controls_.read();
      if (controls_.leave) return {};
      if (controls_.playHere && screen_.canPlayOn()) {
        const PlayOnAsk ask = askPlayOn();
        if (ask.asked) return ask;
        continue;
      }
      if (!act()) continue;
      if (screen_.paused || seeker_.ended()) {
        screen_.redraw();
        continue;
      }
      if (!play()) return {};
    }
    return {};
  }

 private:
  // The panel over the paused match, until it is answered.
  PlayOnAsk askPlayOn() {
    screen_.paused = true;
    const MatchState& state = seeker_.state();
    // The strength starts at the ladder's level the match stands at.
    PlayOnChoice choice([&state](int side) { return takeoverNeedsLevel(state, side); }, state.levelNumber);
    screen_.choice = &choice;
    PlayOnAsk ask;
    while (!KScreen::IsQuitRequested()) {
      const PlayOnChoice::Answer answer = choice.read();
      if (answer != PlayOnChoice::Answer::none) {
        ask.asked = answer == PlayOnChoice::Answer::play;
        break;
      }
      screen_.redraw();
    }
    screen_.choice = nullptr;
    controls_.afterPanel();
    ask.side = choice.side();
    ask.level = choice.level();
    return ask;
  }

  // The match at step `frame`, its picture drawn as straight playback
  // draws it.
  void showFrame(uint32_t frame) {
    frame = std::min(frame, seeker_.length());
    seeker_.seek(frame > 0 ? frame - 1 : 0);
    input_.showAnswers = false;
    if (frame > 0) seeker_.step();
    input_.showAnswers = true;
    screen_.redraw();
  }
  void pauseAt(uint32_t frame) {
    screen_.paused = true;
    showFrame(frame);
  }

  // The controls' asks; false when they drew the picture already.
  bool act() {
    const ViewerControls& c = controls_;
    const uint32_t at = seeker_.frame();
    if (c.togglePause) screen_.paused = !screen_.paused;
    if (c.speedStep != 0) screen_.speed = std::clamp(screen_.speed + c.speedStep, 0, 5);
    if (c.fastToggle()) screen_.speed = screen_.speed == kNormalSpeed + 2 ? kNormalSpeed : kNormalSpeed + 2;
    if (c.dragTo >= 0) {
      if (static_cast<uint32_t>(c.dragTo) != at) showFrame(static_cast<uint32_t>(c.dragTo));
      else screen_.redraw();
      return false;
    }
    if (c.frameStep < 0) {
      pauseAt(at > 0 ? at - 1 : 0);
      return false;
    }
    if (c.frameStep > 0) {
      screen_.paused = true;
      seeker_.step();
      screen_.redraw();
      return false;
    }
    if (c.seekStep != 0) {
      showFrame(c.seekStep < 0 ? (at > kSeekStep ? at - kSeekStep : 0) : at + kSeekStep);
      return false;
    }
    if (c.jumpTenth >= 0) {
      showFrame(static_cast<uint32_t>(static_cast<uint64_t>(seeker_.length()) * c.jumpTenth / 10));
      return false;
    }
    if (c.jumpEnd) {
      pauseAt(seeker_.length());
      return false;
    }
    return true;
  }

  // One picture of playback; false once the recording has played to its end.
  bool play() {
    const float speed = kViewerSpeeds[screen_.speed];
    if (speed < 1.0f) {
      const int every = static_cast<int>(1.0f / speed);
      if (++slowPictures_ % every != 0) {
        screen_.redraw();
        return true;
      }
    }
    const int frames = speed < 1.0f ? 1 : static_cast<int>(speed);
    screen_.setFramesPerFlip(frames);
    for (int i = 0; i < frames; ++i)
      if (!seeker_.step()) break;
    screen_.setFramesPerFlip(1);
    return !seeker_.ended();
  }

  ReplaySeeker& seeker_;
  ReplayScreen& screen_;
  ViewerInput& input_;
  ViewerControls controls_;
  int slowPictures_ = 0;
};

// The match goes on from where the recording stands, the player at the
// one-player controls on the side taken, the computer on the other; it is
// recorded as every match is.
void playOn(const Replay& replay, const ReplayCursor& at, const PlayOnAsk& ask, ReplayScreen& screen) {
  MatchState& state = gameMatch;
  screen.playOn(ask.side, ask.level);
  Replay recording = playOnRecording(replay, at, state, ask.side, ask.level);
  OnePlayer player;
  PlayOnInput recorder(player, recording, state, replay, at);
  PlayOnFlow match(state, screen, recorder);
  match.flow().playMatch();
  recorder.finish(state);
  keepMatchReplay(recording);
}

}  // namespace

void watchReplay(const Replay& replay) {
  controlsSheet().load();
  {
    ReplayScreen screen(replay);
    ViewerInput input(replay, screen);
    ReplaySeeker seeker(replay, gameMatch, input, screen);
    screen.seeker = &seeker;
    // One quiet pass finds the length and the rounds' ends, and leaves a
    // keyframe every few seconds.
    seeker.scan();
    const PlayOnAsk ask = Viewer(seeker, screen, input).run();
    if (ask.asked) playOn(replay, input.cursor(), ask, screen);
    screen.tearDown();
  }
  controlsSheet().free();
}
