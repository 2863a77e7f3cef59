/*
 * Hands the default round seed to Board::nextRoundSeed, passing the board and round unchanged.
 */
#include "match/MatchInput.h"

#include "board/Board.h"

uint32_t MatchInput::roundSeed(const Board& board, int32_t round) { return Board::nextRoundSeed(board, round); }
