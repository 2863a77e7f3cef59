/*
 * Reads one frame's controls for a Board from the seat its key set selects.
 */
#include "board/BoardInput.h"

#include "app/SeatInput.h"
#include "board/Board.h"
#include "engine/KControls.h"

BoardInput readKeyboardInput(const Board& board) {
  return readSeatInput(seatOfKeySet(board.keyTurn == kKeySpace, board.side()));
}
