// Rolling back and playing again, as an online match does, checked every
// frame: a piece of the match's state that a rollback leaves behind shows
// as a frame that comes out different the second time.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "board/MatchRules.h"

struct SyncTestSettings {
  MatchRules rules;
  uint32_t seed = 1;     // the match's seed and that of the held keys
  int32_t frames = 3000;  // running frames to play
  int32_t rollback = 8;   // frames rolled back after every frame
};

// Plays matches, rolling back `rollback` frames after every running frame
// and running them again with the same inputs. Returns the first frame (from
// 1) whose state differs the second time, or 0 when none does; `framesRun`
// counts the running frames played.
int64_t runSyncTest(const SyncTestSettings& settings, int64_t& framesRun);

// The rules' fingerprint: a hash of the traces of a fixed set of seeded
// matches of every rule set, some of them with keys held as a player would.
// It changes exactly when what the rules do changes.
std::string computeRulesFingerprint();
