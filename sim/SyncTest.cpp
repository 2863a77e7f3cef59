#include "sim/SyncTest.h"

#include <cinttypes>
#include <string>
#include <vector>

#include "match/MatchFlow.h"
#include "online/OnlinePlayer.h"
#include "sim/SimMatch.h"

namespace {

// The held keys of the human Boards for the frame being played: drawn once
// per frame from a seeded hand, so a frame played again gets the same.
class HeldKeys : public MatchInput {
 public:
  explicit HeldKeys(uint32_t seed) : hands_{SeededHand(seed), SeededHand(seed + 7919)} {}
  void drawFrame() {
    for (int side = 0; side < 2; ++side) current_[side] = hands_[side].read();
  }
  BoardInput frame(int side) const { return current_[side]; }
  void setFrame(const BoardInput inputs[2]) {
    current_[0] = inputs[0];
    current_[1] = inputs[1];
  }
  BoardInput boardInput(const Board& board) override { return current_[board.side() == 0 ? 0 : 1]; }
  // A match played through: the next frame's keys after each frame.
  bool pause(MatchScreen&) override {
    drawFrame();
    return false;
  }

 private:
  SeededHand hands_[2];
  BoardInput current_[2];
};

MatchConfig syncConfig(const MatchRules& rules) {
  MatchConfig config;
  config.mode = vsComputer;  // a held hand on the left, the computer on the right
  config.rules = rules;
  return config;
}

// What is compared: the frame's trace line and the state's checksum.
std::string frameRecord(const MatchState& state, int64_t frame) {
  return traceLine(frame, state.left, state.right) + " " + std::to_string(matchChecksum(state));
}

struct Saved {
  MatchState state;  // before the frame
  BoardInput inputs[2];
  std::string record;  // after it
};

}  // namespace

int64_t runSyncTest(const SyncTestSettings& s, int64_t& framesRun) {
  SimCommand command;
  command.seed = s.seed;
  applySimSettings(command);
  SimTable table;
  MatchScreen screen;
  HeldKeys keys(s.seed);
  MatchFlow flow(table.state(), screen, keys);
  flow.setUpMatch(syncConfig(s.rules));
  flow.runRoundStart();
  MatchState& state = table.state();

  // The frames of the round so far, newest last; a round's end is acted on
  // once, as online, so nothing is rolled back across it.
  const size_t keep = static_cast<size_t>(s.rollback) + 1;
  std::vector<Saved> ring;
  framesRun = 0;
  while (framesRun < s.frames) {
    if (state.matchOver != 0) {
      // A decided match: the next one, until enough frames were played.
      flow.setUpMatch(syncConfig(s.rules));
      flow.runRoundStart();
      ring.clear();
    }
    Saved now;
    now.state = state;
    keys.drawFrame();
    now.inputs[0] = keys.frame(0);
    now.inputs[1] = keys.frame(1);
    flow.stepFrame();
    const bool roundOver = flow.settleFrame();
    ++framesRun;
    now.record = frameRecord(state, framesRun);
    ring.push_back(now);
    if (ring.size() > keep) ring.erase(ring.begin());

    if (!roundOver && s.rollback > 0 && ring.size() == keep) {
      // Back to the oldest kept frame, then forwards again from there.
      state = ring[1].state;
      for (size_t i = 1; i < ring.size(); ++i) {
        keys.setFrame(ring[i].inputs);
        flow.stepFrame();
        flow.settleFrame();
        const int64_t frame = framesRun - static_cast<int64_t>(ring.size() - 1 - i);
        if (frameRecord(state, frame) != ring[i].record) return frame;
      }
    }
    if (roundOver) {
      flow.finishRound();
      ring.clear();
    }
  }
  return 0;
}

namespace {

class Fnv64 {
 public:
  void add(const std::string& text) {
    for (unsigned char c : text) {
      hash_ ^= c;
      hash_ *= 1099511628211ull;
    }
    hash_ ^= '\n';
    hash_ *= 1099511628211ull;
  }
  uint64_t value() const { return hash_; }

 private:
  uint64_t hash_ = 14695981039346656037ull;
};

// Every frame's trace line of the flow's match into the hash.
class HashScreen : public MatchScreen {
 public:
  HashScreen(const MatchState& state, Fnv64& hash) : state_(state), hash_(hash) {}
  void frameSettled(bool) override { hash_.add(frameRecord(state_, ++frame_)); }
  bool quitRequested() override { return frame_ >= kMaxFrames; }

 private:
  static constexpr int64_t kMaxFrames = 12000;
  const MatchState& state_;
  Fnv64& hash_;
  int64_t frame_ = 0;
};

void hashMatch(Fnv64& hash, const MatchConfig& config, uint32_t seed, MatchInput& input) {
  SimCommand command;
  command.seed = seed;
  applySimSettings(command);
  SimTable table;
  HashScreen screen(table.state(), hash);
  MatchFlow flow(table.state(), screen, input);
  flow.setUpMatch(config);
  flow.playMatch();
}

}  // namespace

std::string computeRulesFingerprint() {
  Fnv64 hash;
  for (uint8_t ruleSet = 0; ruleSet < 3; ++ruleSet) {
    const uint32_t seed = 500u + ruleSet;
    // The computer on both sides: two opponents of the ladder at the
    // hardest difficulty.
    MatchConfig cpus;
    cpus.mode = twoPlayers;
    cpus.computerOnBothSides = true;
    cpus.rules.ruleSet = ruleSet;
    cpus.rules.difficulty = 2;
    cpus.opponents[0] = 3;
    cpus.opponents[1] = 10;
    hashMatch(hash, cpus, seed, computerPlayers());
    // A held hand against the ladder, the easiest difficulty and small
    // groups, some water.
    MatchConfig hand = syncConfig(MatchRules{ruleSet, 0, 3, 3});
    hand.water[0] = 20.0f;
    HeldKeys keys(seed);
    keys.drawFrame();
    hashMatch(hash, hand, seed, keys);
  }
  char text[24];
  std::snprintf(text, sizeof text, "r-%016" PRIx64, hash.value());
  return text;
}
