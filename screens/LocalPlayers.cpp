#include "screens/LocalPlayers.h"

#include "app/SeatInput.h"
#include "board/Board.h"
#include "engine/KControls.h"
#include "settings/Prefs.h"

BoardInput readKeyboardInput(const Board& board) {
  return readSeatInput(seatOfKeySet(board.keyTurn == kKeySpace, board.side()));
}

LocalPlayers& localPlayers() {
  static LocalPlayers players;
  return players;
}
