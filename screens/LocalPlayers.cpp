/*
 * Maps each Board to a seat's keys and pad, while OnePlayer always reads the one-player seat;
 * localPlayers() hands out one shared instance.
 */
#include "screens/LocalPlayers.h"

#include "app/SeatInput.h"
#include "board/Board.h"
#include "engine/KControls.h"
#include "engine/KSystem.h"
#include "settings/Prefs.h"

LocalPlayers::LocalPlayers() : MatchInput([](const Board&, int32_t) { return KClock::GetMilliseconds(); }) {}

BoardInput readKeyboardInput(const Board& board) {
  return readSeatInput(seatOfKeySet(board.keyTurn == kKeySpace, board.side()));
}

BoardInput OnePlayer::boardInput(const Board&) { return readSeatInput(Seat::onePlayer); }

LocalPlayers& localPlayers() {
  // Built on first call, then reused.
  static LocalPlayers players;
  return players;
}
