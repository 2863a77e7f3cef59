#include "app/OnlineGame.h"

#include "app/ReplayNotice.h"
#include "app/SeatInput.h"
#include "app/Statics.h"
#include "board/Board.h"
#include "engine/KControls.h"
#include "engine/KGraphic.h"
#include "engine/KScreen.h"
#include "engine/KSystem.h"
#include "screens/GameMatchScreen.h"
#include "tools/gfxgen/Rects.h"
#include "match/RulesVersion.h"
#include "online/OnlineMatch.h"
#include "online/WatchedMatch.h"
#include "screens/LocalPlayers.h"

namespace {

int64_t clockMs() { return KClock::GetMilliseconds(); }

// The game's match screen with the notes of an online match over the last
// picture drawn: waiting for the other player or the host (once the wait
// lasts), and why a rematch asked for does not come. Flips made by the
// rematch question and the notes serve the network as well; every flip
// serves the host's watchers.
class OnlineMatchScreen : public GameMatchScreen {
 public:
  // `session`: null when watching; `audience`: the host's watchers, or null.
  OnlineMatchScreen(const MatchState& match, RollbackSession* session, MatchAudience* audience)
      : GameMatchScreen(match, boardSounds),
        session_(session),
        audience_(audience),
        waitingNote_(session ? gfx::notes::kWaiting : gfx::notes::kWatchWaiting) {
    notes_.LoadPicture(MakeFullPath("data\\gfx\\online.tga"), true, false, true);
  }

  void drawCountdownFrame(int y, int count, int tick) override {
    GameMatchScreen::drawCountdownFrame(y, count, tick);
    drawn();
  }
  void drawMatchFrame(const MatchFrameView& view) override {
    GameMatchScreen::drawMatchFrame(view);
    drawn();
  }
  void drawClosingFrame(float curtainPos) override {
    GameMatchScreen::drawClosingFrame(curtainPos);
    drawn();
  }
  RematchAnswer askRematch() override {
    const RematchAnswer answer = GameMatchScreen::askRematch();
    drawn();
    return answer;
  }

  // Short waits are a frame or two on a slow link: the note shows only
  // once the wait is long enough to be seen.
  void showWaiting() override {
    constexpr int kQuietFrames = 20;
    if (++waitingFrames_ > kQuietFrames) showNote(waitingNote_);
  }
  void flip() override {
    if (audience_) audience_->serve(clockMs());
    if (serving && session_) session_->service(clockMs());
    GameMatchScreen::flip();
  }

  // A note for a couple of seconds, or until a click, Escape or quitting.
  void tell(const gfx::Rect& note) {
    constexpr int kNoteFrames = 180;
    KControls::TakeMouseButtonPresses();
    for (int i = 0; i < kNoteFrames && !KScreen::IsQuitRequested(); ++i) {
      showNote(note);
      flip();
      if (KControls::IsKeyDown(kKeyEscape) || KControls::TakeMouseButtonPresses() > 0) break;
    }
  }

  bool serving = false;

 private:
  // A new picture: the next wait starts from it.
  void drawn() {
    waitingFrames_ = 0;
    grabbed_ = false;
  }
  void showNote(const gfx::Rect& note) {
    if (!grabbed_) {
      picture_.GrabScreen();
      grabbed_ = true;
    }
    KGraphic::ResetView();
    picture_.Blit(0, 0, 640, 480, 0, 0, false, false);
    const int x = (640 - note.width()) / 2;
    const int y = (480 - note.height()) / 2;
    notes_.BlitAlpha(static_cast<float>(note.x1), static_cast<float>(note.y1), static_cast<float>(note.x2),
                     static_cast<float>(note.y2), static_cast<int16_t>(x), static_cast<int16_t>(y), false, false);
  }

  RollbackSession* session_;
  MatchAudience* audience_;
  const gfx::Rect& waitingNote_;
  KGraphic notes_;
  KGraphic picture_;
  bool grabbed_ = false;
  int waitingFrames_ = 0;
};

class KeyboardPlayer : public OnlinePlayer {
 public:
  KeyboardPlayer(const Board& own, OnlineMatchScreen& screen) : own_(own), screen_(screen) {}
  // Online each player steers with the one-player keys and pad 1.
  BoardInput read() override { return readSeatInput(Seat::onePlayer); }
  bool leaving() override { return KControls::IsKeyDown(kKeyEscape) || KScreen::IsQuitRequested(); }
  RematchAnswer answer(MatchScreen&) override {
    screen_.serving = true;
    const RematchAnswer a = screen_.askRematch();
    screen_.serving = false;
    return a;
  }
  void rematchRefused(RematchRefusal why) override {
    screen_.serving = true;
    screen_.tell(why == RematchRefusal::declined ? gfx::notes::kDeclined : gfx::notes::kLeft);
    screen_.serving = false;
  }

 private:
  const Board& own_;
  OnlineMatchScreen& screen_;
};

// Let the goodbye or the last vote leave before the link closes.
void sendGoodbye(KDatagramLink& link) {
  for (int i = 0; i < 5; ++i) link.Service(14);
}

bool leaving() { return KControls::IsKeyDown(kKeyEscape) || KScreen::IsQuitRequested(); }

// A watcher far behind (one that came late) draws one picture for several
// frames until it is back within this many frames of the host.
constexpr int32_t kWatcherLagFrames = 8;
constexpr int kCatchUpFramesPerPicture = 4;
// How long a watcher waits for the host's set-up after the path is found.
constexpr int64_t kSetUpWaitMs = 10000;

void watchMatch(KDatagramLink& link) {
  OnlineMatchScreen screen(gameMatch, nullptr, nullptr);
  WatchedMatch watched(link, gameMatch, screen, rulesVersion());
  const int64_t start = clockMs();
  while (!watched.service(clockMs()) && watched.end() == WatchEnd::none && clockMs() - start < kSetUpWaitMs &&
         !KScreen::IsQuitRequested())
    link.Service(14);
  if (watched.end() == WatchEnd::none && clockMs() - start >= kSetUpWaitMs) {
    ReportError("Vessa online", "The host sent no match to watch.");
    return;
  }
  if (watched.end() != WatchEnd::none || KScreen::IsQuitRequested()) {
    if (watched.end() != WatchEnd::none) ReportError("Vessa online", watchEndMessage(watched.end()));
    return;
  }
  watched.setUp();
  while (watched.frame(clockMs())) {
    if (leaving()) {
      watched.leave();
      break;
    }
    screen.setFramesPerFlip(watched.behind() > kWatcherLagFrames ? kCatchUpFramesPerPicture : 1);
  }
  screen.tearDown();
  sendGoodbye(link);
  const WatchEnd end = watched.end();
  if (end == WatchEnd::over && watched.framesShown() > 0) keepMatchReplay(watched.replay());
  // Leaving was this player's own choice; every other end is told once.
  if (end == WatchEnd::over) ReportNotice("Vessa online", "The match you watched is over.");
  else if (end != WatchEnd::left) ReportError("Vessa online", watchEndMessage(end));
}

}  // namespace

void runOnlineMatch(OnlineConnection& connection) {
  if (connection.watching) return watchMatch(*connection.link);
  RollbackSession& session = *connection.session;
  MatchAudience* audience = connection.audience.get();
  OnlineMatchScreen matchScreen(gameMatch, &session, audience);
  KeyboardPlayer player(gameMatch.board(session.side()), matchScreen);
  OnlineMatch match(gameMatch, matchScreen, session, player, clockMs);
  if (audience) match.setFollower(&audience->follower());
  match.setUp();
  match.play();
  const bool decided = match.decided();
  matchScreen.tearDown();
  if (audience) audience->finish();
  sendGoodbye(*connection.link);
  // A notice that the recording failed waits for a key: the goodbye goes
  // first. A match that ended before its first frame leaves no recording.
  if (match.framesConfirmed() > 0) keepMatchReplay(match.replay());
  const SessionEnd end = session.ended();
  // A decided match told its end on the match screen.
  if (end != SessionEnd::none && end != SessionEnd::localQuit && !decided)
    ReportError("Vessa online", sessionEndMessage(end));
}
