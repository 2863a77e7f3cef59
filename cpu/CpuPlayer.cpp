#include "cpu/CpuPlayer.h"

// Stand-in until the computer opponent lands: it never moves the pair.
CpuPlayer::CpuPlayer(Board& owner) : owner_(owner) {}
void CpuPlayer::startRound(const LevelTable&) { searchDone = 0; }
void CpuPlayer::onNewPair() { lastCommand = 0; searchDone = 0; }
CpuCommand CpuPlayer::nextCommand(bool, bool) { return Idle; }
void CpuPlayer::onMoveDone() {}
void CpuPlayer::onMoveBlocked() {}
