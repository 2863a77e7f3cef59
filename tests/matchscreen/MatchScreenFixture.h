// The game's match screen under test: one real window for the process,
// recorded error boxes, a clock that never holds a frame back, fixed round
// seeds and scripted input, fresh match state for each test.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "settings/Prefs.h"
#include "board/Board.h"
#include "engine/KControls.h"
#include "engine/KRandom.h"
#include "engine/KScriptedInput.h"
#include "engine/KSystem.h"
#include "screens/GameMatchScreen.h"
#include "screens/LocalPlayers.h"
#include "screens/MatchPictures.h"
#include "match/MatchValues.h"
#include "match/WinStars.h"

// Set by the test program's environment when the window opened.
extern bool windowOpen;

class RecordingErrors : public KErrorSink {
 public:
  std::vector<std::string> captions;
  void Report(const char* caption, const char*) override { captions.emplace_back(caption); }
};

// Time runs 20 ms a read, so frames are never held back.
inline uint32_t fastClock() {
  static uint32_t now = 0;
  return now += 20;
}

inline uint32_t fixedSeed(const Board& board, int32_t round) {
  return 4321u + 100u * static_cast<uint32_t>(round) + board.side();
}

// P as a script of answers, one per read; then up.
class PauseInput : public KScriptedInput {
 public:
  std::deque<bool> pKey;
  int pReads = 0;
  bool IsKeyDown(int id) override {
    if (id != kKeyP) return KScriptedInput::IsKeyDown(id);
    ++pReads;
    if (pKey.empty()) return false;
    const bool down = pKey.front();
    pKey.pop_front();
    return down;
  }
};

class MatchScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!windowOpen) GTEST_SKIP() << "no display";
    SetErrorSink(&errors);
    KControls::SetBackend(&input);
    KClock::SetSource(fastClock);
    prefs = Prefs();
    prefs.scenery = 0;
    rematchPhase[0] = rematchPhase[1] = 0.0f;
    KRandom::Seed(7);
  }
  void TearDown() override {
    releaseMatchPictures();
    KClock::SetSource(nullptr);
    KControls::SetBackend(nullptr);
    SetErrorSink(nullptr);
  }

  RecordingErrors errors;
  PauseInput input;
  // A fresh match for every test: nothing carries over from the one before.
  MatchState match;
  LocalPlayers players{fixedSeed};
};
