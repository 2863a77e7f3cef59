#include "match/MatchInput.h"

#include "board/Board.h"

uint32_t MatchInput::roundSeed(const Board& board) { return Board::nextRoundSeed(board); }

MatchInput& localPlayers() {
  static MatchInput players;
  return players;
}
