#include "app/OnlineGame.h"

#include <cmath>

#include "settings/Prefs.h"
#include "app/ReplayFolder.h"
#include "app/Statics.h"
#include "board/Board.h"
#include "board/BoardDrawing.h"
#include "engine/KControls.h"
#include "engine/KGraphic.h"
#include "engine/KScreen.h"
#include "engine/KSystem.h"
#include "match/GameMatchScreen.h"
#include "match/MatchPictures.h"
#include "online/OnlineMatch.h"

namespace {

int64_t clockMs() { return KClock::GetMilliseconds(); }

// The game's match screen with a small note while the other player's
// inputs are late: three drops pulsing in turn above the wells. Flips made
// by the rematch question serve the network as well.
class OnlineMatchScreen : public GameMatchScreen {
 public:
  OnlineMatchScreen(Board& left, Board& right, RollbackSession& session)
      : GameMatchScreen(left, right), session_(session) {}

  void showWaiting() override {
    ++waitingFrames_;
    const int32_t frame = 1;  // a plain drop of the first colour
    const float sx = static_cast<float>(frameSourceX(*dropAtlas, frame));
    const float sy = static_cast<float>(frameSourceY(*dropAtlas, frame));
    for (int i = 0; i < 3; ++i) {
      const float pulse = 0.5f + 0.5f * std::sin(static_cast<float>(waitingFrames_) * 0.15f - static_cast<float>(i));
      dropAtlas->BlitEx(sx, sy, sx + 40.0f, sy + 38.0f, static_cast<int16_t>(280 + 28 * i), 4, 0.0f, 0.5f,
                        0.3f + 0.7f * pulse, false, false);
    }
  }
  void flip() override {
    if (serving) session_.service(clockMs());
    GameMatchScreen::flip();
  }

  bool serving = false;

 private:
  RollbackSession& session_;
  int waitingFrames_ = 0;
};

class KeyboardPlayer : public OnlinePlayer {
 public:
  KeyboardPlayer(const Board& own, OnlineMatchScreen& screen) : own_(own), screen_(screen) {}
  BoardInput read() override { return readKeyboardInput(own_); }
  bool leaving() override { return KControls::IsKeyDown(kKeyEscape) || KScreen::IsQuitRequested(); }
  RematchAnswer answer(MatchScreen&) override {
    screen_.serving = true;
    const RematchAnswer a = screen_.askRematch();
    screen_.serving = false;
    return a;
  }

 private:
  const Board& own_;
  OnlineMatchScreen& screen_;
};

}  // namespace

void runOnlineMatch(OnlineConnection& connection) {
  RollbackSession& session = *connection.session;
  // The match plays the host's set-up; this player's own settings come back.
  const Prefs own = prefs;
  OnlineMatchScreen matchScreen(leftBoard, rightBoard, session);
  KeyboardPlayer player(session.side() == 0 ? leftBoard : rightBoard, matchScreen);
  OnlineMatch match(leftBoard, rightBoard, pieceQueue, matchScreen, session, player, clockMs);
  match.setUp();
  match.play();
  // A match that ended before its first frame leaves no recording.
  if (match.framesConfirmed() > 0) keepReplay(match.replay());
  matchScreen.tearDown();
  prefs = own;
  // Let the goodbye or the last vote leave before the link closes.
  for (int i = 0; i < 5; ++i) connection.link->Service(14);
  const SessionEnd end = session.ended();
  if (end != SessionEnd::none && end != SessionEnd::localQuit) ReportError("Vessa online", sessionEndMessage(end));
}
