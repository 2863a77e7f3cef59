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
#include "online/OnlineMatch.h"
#include "screens/LocalPlayers.h"

namespace {

int64_t clockMs() { return KClock::GetMilliseconds(); }

// The game's match screen with the notes of an online match over the last
// picture drawn: waiting for the other player (once the wait lasts), and
// why a rematch asked for does not come. Flips made by the rematch
// question and the notes serve the network as well.
class OnlineMatchScreen : public GameMatchScreen {
 public:
  OnlineMatchScreen(const MatchState& match, RollbackSession& session)
      : GameMatchScreen(match, boardSounds), session_(session) {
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
    if (++waitingFrames_ > kQuietFrames) showNote(gfx::notes::kWaiting);
  }
  void flip() override {
    if (serving) session_.service(clockMs());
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

  RollbackSession& session_;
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

}  // namespace

void runOnlineMatch(OnlineConnection& connection) {
  RollbackSession& session = *connection.session;
  OnlineMatchScreen matchScreen(gameMatch, session);
  KeyboardPlayer player(gameMatch.board(session.side()), matchScreen);
  OnlineMatch match(gameMatch, matchScreen, session, player, clockMs);
  match.setUp();
  match.play();
  const bool decided = match.decided();
  matchScreen.tearDown();
  // Let the goodbye or the last vote leave before the link closes.
  for (int i = 0; i < 5; ++i) connection.link->Service(14);
  // A notice that the recording failed waits for a key: the goodbye goes
  // first. A match that ended before its first frame leaves no recording.
  if (match.framesConfirmed() > 0) keepMatchReplay(match.replay());
  const SessionEnd end = session.ended();
  // A decided match told its end on the match screen.
  if (end != SessionEnd::none && end != SessionEnd::localQuit && !decided)
    ReportError("Vessa online", sessionEndMessage(end));
}
