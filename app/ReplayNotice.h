// A match that could not be recorded is told to the player in the game
// window, in the game's own lettering, with the reason: once for each
// reason in a run of the game, so a full disk does not hold up every match.
#pragma once

#include "match/Replay.h"

// Keeps the match's recording in the replays folder, or says why not.
void keepMatchReplay(const Replay& replay);

// The line of the notice that names what `error` (an errno of the failed
// write) means to the player.
enum class NoticeReason { diskFull, quotaFull, readOnly, notAllowed, noFolder, diskError, other };
NoticeReason noticeReason(int error);
