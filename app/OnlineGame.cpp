#include "app/OnlineGame.h"

#include <cmath>

#include "app/ReplayNotice.h"
#include "app/SeatInput.h"
#include "app/Statics.h"
#include "board/Board.h"
#include "screens/BoardDrawing.h"
#include "engine/KControls.h"
#include "engine/KGraphic.h"
#include "engine/KScreen.h"
#include "engine/KSystem.h"
#include "screens/GameMatchScreen.h"
#include "screens/MatchPictures.h"
#include "online/OnlineMatch.h"
#include "screens/LocalPlayers.h"

namespace {

int64_t clockMs() { return KClock::GetMilliseconds(); }

// The game's match screen with a small note while the other player's
// inputs are late: three drops pulsing in turn above the wells. Flips made
// by the rematch question serve the network as well.
class OnlineMatchScreen : public GameMatchScreen {
 public:
  OnlineMatchScreen(const MatchState& match, RollbackSession& session)
      : GameMatchScreen(match, boardSounds), session_(session) {}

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
  // Online each player steers with the one-player keys and pad 1.
  BoardInput read() override { return readSeatInput(Seat::onePlayer); }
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
  OnlineMatchScreen matchScreen(gameMatch, session);
  KeyboardPlayer player(gameMatch.board(session.side()), matchScreen);
  OnlineMatch match(gameMatch, matchScreen, session, player, clockMs);
  match.setUp();
  match.play();
  matchScreen.tearDown();
  // Let the goodbye or the last vote leave before the link closes.
  for (int i = 0; i < 5; ++i) connection.link->Service(14);
  // A notice that the recording failed waits for a key: the goodbye goes first.
  keepMatchReplay(match.replay());
  const SessionEnd end = session.ended();
  if (end != SessionEnd::none && end != SessionEnd::localQuit) ReportError("Vessa online", sessionEndMessage(end));
}
