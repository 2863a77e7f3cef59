// Human matches played with scripted keys and gamepads give the trace they
// gave before the controls became per-frame input values. The reference
// (keyboard_trace.txt) holds a hash of every 100 trace lines of each run, so
// a difference names the run and the stretch of frames where it starts.
// After an intended change of the rules, write it anew with
// VESSA_WRITE_KEYBOARD_TRACE=FILE build/sim_tests --gtest_filter='KeyboardTrace*'.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "settings/Prefs.h"
#include "board/Board.h"
#include "engine/KControls.h"
#include "engine/KRandom.h"
#include "engine/KScriptedInput.h"
#include "match/MatchFlow.h"
#include "sim/SimMatch.h"
#include "screens/LocalPlayers.h"

namespace {

constexpr int kMaxFrames = 2500;

// Each round of a run seeded from the run's seed, the round and the side.
MatchInput::RoundSeeds scriptSeeds(uint32_t runSeed) {
  return [runSeed](const Board& board, int32_t round) {
    return runSeed + static_cast<uint32_t>(round) * 10u + board.side();
  };
}

uint64_t fnv(uint64_t h, const std::string& text) {
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  return h;
}

// Presses and releases keys of both key sets and moves both gamepads at
// random before every frame; answers the first rematch question with a
// rematch and the second with the end.
class ScriptedPlayers : public MatchScreen {
 public:
  ScriptedPlayers(Board& left, Board& right, uint32_t seed, std::string& out)
      : left_(left), right_(right), state_(seed), out_(out) {}

  bool escapeHeld() override {
    for (int id : {kKeyLeft, kKeyRight, kKeyDown, kKeySpace, kKeyRightControl, kKeyZ, kKeyC, kKeyX,
                   kKeyLeftControl, kKeyLeftShift}) {
      if (next() % 9 == 0) input_.press(id);
      else if (next() % 4 == 0) input_.release(id);
    }
    for (KJoystickState& j : input_.joystick) {
      if (next() % 6 == 0) j.x = next() % 3 == 0 ? 0 : next() % 2 ? 65535 : 32767;
      if (next() % 6 == 0) j.y = next() % 3 == 0 ? 65535 : 32767;
      if (next() % 8 == 0) j.buttons ^= 1;
    }
    return false;
  }
  void frameSettled(bool) override {
    ++frames_;
    // Draws are counted from the start of the run, not of the program.
    std::string line = traceLine(frames_, left_, right_);
    const size_t a = line.find(' ') + 1, b = line.find(' ', a);
    line.replace(a, b - a, std::to_string(KRandom::DrawCount() - draws_));
    hash_ = fnv(hash_, line + "\n");
    if (frames_ % 100 == 0) flush();
  }
  RematchAnswer askRematch() override {
    return ++questions_ == 1 ? RematchAnswer::rematch : RematchAnswer::end;
  }
  bool quitRequested() override { return frames_ >= kMaxFrames; }

  void flush() {
    out_ += std::to_string(frames_) + " " + std::to_string(hash_) + "\n";
    hash_ = 14695981039346656037ull;
  }
  KScriptedInput input_;

 private:
  uint32_t next() {
    state_ = state_ * 1664525u + 1013904223u;
    return state_ >> 16;
  }
  Board& left_;
  Board& right_;
  uint32_t state_;
  std::string& out_;
  int frames_ = 0;
  int questions_ = 0;
  uint64_t hash_ = 14695981039346656037ull;
  uint64_t draws_ = KRandom::DrawCount();
};

std::string playAll() {
  std::string out;
  SimTable table;
  for (int32_t mode : {vsComputer, twoPlayers}) {
    for (const RuleSet ruleSet : kRuleSets) {
      for (uint8_t gamepad : {0, 1}) {
        prefs = Prefs();
        prefs.difficulty = 1;
        gamepadEnabled = gamepad;
        const uint32_t runSeed = 1000u * ruleSetNumber(ruleSet) + 100u * gamepad + static_cast<uint32_t>(mode);
        out += "# mode " + std::to_string(mode) + " rule set " + std::to_string(ruleSetNumber(ruleSet)) + " gamepad " +
               std::to_string(gamepad) + "\n";
        ScriptedPlayers players(table.left(), table.right(), runSeed, out);
        players.input_.joystickPresent[0] = players.input_.joystickPresent[1] = true;
        KControls::SetBackend(&players.input_);
        KControls::CaptureJoystick(0);
        KControls::CaptureJoystick(1);
        LocalPlayers keyboard(scriptSeeds(runSeed));
        MatchFlow flow(table.state(), players, keyboard);
        MatchConfig config;
        config.mode = mode;
        config.rules = matchRules(ruleSet);
        flow.setUpMatch(config);
        flow.playMatch();
        players.flush();
        KControls::SetBackend(nullptr);
      }
    }
  }
  gamepadEnabled = 0;
  return out;
}

TEST(KeyboardTraceTest, ScriptedKeysAndGamepadsReplayTheReferenceTrace) {
  const std::string trace = playAll();
  if (const char* path = std::getenv("VESSA_WRITE_KEYBOARD_TRACE")) std::ofstream(path) << trace;
  std::ifstream in(VESSA_KEYBOARD_TRACE);
  std::ostringstream reference;
  reference << in.rdbuf();
  ASSERT_FALSE(reference.str().empty()) << VESSA_KEYBOARD_TRACE;
  std::istringstream got(trace), want(reference.str());
  std::string a, b;
  int line = 0;
  while (std::getline(want, b)) {
    ++line;
    ASSERT_TRUE(std::getline(got, a)) << "trace ends before reference line " << line;
    ASSERT_EQ(a, b) << "reference line " << line;
  }
  EXPECT_FALSE(std::getline(got, a)) << "trace goes on past the reference";
}

}  // namespace
