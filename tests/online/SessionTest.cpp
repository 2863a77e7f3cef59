// The rollback session over the in-memory link, on a small stand-in game
// whose state is a hash of every input: both sides must confirm the same
// frames with the same inputs and states, whatever the link does.
#include <gtest/gtest.h>

#include <vector>

#include "tests/online/LinkedPeers.h"

namespace {

// A game whose state mixes every frame's inputs; its "rounds" end every
// `roundFrames` frames.
class HashGame : public RollbackGame {
 public:
  // roundFrames must be positive, since runFrame takes the frame number modulo it.
  explicit HashGame(int roundFrames) : roundFrames_(roundFrames) {}
  // Saved states sit in a 64-slot ring, so frames 64 apart share a slot. A rollback that reached
  // back 64 frames or more would load the wrong state; the tests bound longestRollback at 8.
  void saveState(int32_t frame) override { saved_[frame & 63] = state_; }
  void loadState(int32_t frame) override { state_ = saved_[frame & 63]; }
  // Returns true on the last frame of each round. With roundFrames 500, frame 499 gives (499 + 1)
  // % 500 == 0.
  bool runFrame(int32_t frame, const uint16_t inputs[2], bool) override {
    state_ = step(state_, frame, inputs[0], inputs[1]);
    // Keeps the state and inputs after this frame, so frameConfirmed can hand on what the
    // confirmed run produced rather than a later prediction.
    after_[frame & 63] = {state_, inputs[0], inputs[1]};
    return (frame + 1) % roundFrames_ == 0;
  }
  uint32_t checksum() override { return state_; }
  uint32_t savedChecksum(int32_t frame) override { return saved_[frame & 63]; }
  // Frames must be confirmed in order from 0, once each. A gap or a repeat breaks the index check.
  void frameConfirmed(int32_t frame) override {
    EXPECT_EQ(frame, static_cast<int32_t>(confirmed.size()));
    confirmed.push_back(after_[frame & 63]);
  }
  // The frame number is mixed in along with the inputs, so the same inputs on another frame give
  // another state. A frame confirmed in the wrong place therefore changes every later state.
  static uint32_t step(uint32_t s, int32_t frame, uint16_t left, uint16_t right) {
    return (s ^ (left * 7919u + right * 104729u + static_cast<uint32_t>(frame))) * 16777619u;
  }

  struct Frame {
    uint32_t state;
    uint16_t left, right;
    bool operator==(const Frame& o) const { return state == o.state && left == o.left && right == o.right; }
  };
  // Public so the test can compare the two sides and replay the inputs offline.
  std::vector<Frame> confirmed;
  // Public so a test can corrupt one side's state directly.
  uint32_t state_ = 2166136261u;

 private:
  int roundFrames_;
  uint32_t saved_[64] = {};
  Frame after_[64] = {};
};

// delay and jitter are in frames; drop and duplicate are percentages, as in the "5% loss" case
// with drop 5.
struct LinkCase {
  const char* name;
  int delay, jitter, drop, duplicate;
};

}  // namespace

TEST(RollbackSession, BothSidesConfirmTheSameFramesOnEveryLink) {
  const LinkCase links[] = {
      {"perfect", 0, 0, 0, 0},
      {"50 ms", 3, 0, 0, 0},
      {"jitter and reordering", 2, 4, 0, 10},
      {"5% loss", 1, 1, 5, 0},
      {"150 ms one way, 5% loss", 9, 2, 5, 5},
  };
  for (const LinkCase& link : links) {
    for (uint32_t seed = 1; seed <= 3; ++seed) {
      SCOPED_TRACE(std::string(link.name) + ", seed " + std::to_string(seed));
      // The fields are delay, jitter, drop, duplicate and seed. The return direction gets its own
      // seed, so the two directions do not lose the same packets.
      KLinkRules rules{link.delay, link.jitter, link.drop, link.duplicate, seed};
      KLinkRules back = rules;
      back.seed = seed + 100;
      LinkedPeers peers(rules, back, SessionSettings(), seed);
      ASSERT_TRUE(peers.connect(MatchSetUp()));
      // Each 500-frame round end pauses a session until that end is confirmed, and resume() is
      // called only then. The 1400 ticks cover at least two round ends.
      HashGame games[2] = {HashGame(500), HashGame(500)};
      peers.sessions[0]->start(games[0]);
      peers.sessions[1]->start(games[1]);
      for (int tick = 0; tick < 1400; ++tick) {
        peers.tickBoth();
        for (int side = 0; side < 2; ++side) {
          if (peers.sessions[side]->phaseEndConfirmed()) peers.sessions[side]->resume();
        }
      }
      for (int side = 0; side < 2; ++side) {
        const RollbackSession& s = *peers.sessions[side];
        EXPECT_EQ(s.ended(), SessionEnd::none);
        EXPECT_LE(s.stats().longestRollback, 8);
        EXPECT_GT(games[side].confirmed.size(), 600u);
        // Waiting lasts no longer than the link's round trip needs.
        EXPECT_LE(peers.longestWait[side], 2 * (link.delay + link.jitter) + 6);
        // The round trip: the link's both ways, and a frame or so on each side.
        EXPECT_GE(s.stats().roundTripMs, 2 * link.delay * LinkedPeers::kFrameMs);
        // For the 150 ms case this is (2 * (9 + 2) + 3) = 25 frames.
        EXPECT_LE(s.stats().roundTripMs, (2 * (link.delay + link.jitter) + 3) * LinkedPeers::kFrameMs);
      }
      // One side may have confirmed a few more frames than the other when the loop stops, so only
      // their common prefix is compared.
      const size_t common = std::min(games[0].confirmed.size(), games[1].confirmed.size());
      ASSERT_TRUE(std::equal(games[0].confirmed.begin(), games[0].confirmed.begin() + common,
                             games[1].confirmed.begin()));
      // The same inputs offline give the same states.
      uint32_t state = 2166136261u;
      for (size_t f = 0; f < common; ++f) {
        const HashGame::Frame& c = games[0].confirmed[f];
        state = HashGame::step(state, static_cast<int32_t>(f), c.left, c.right);
        ASSERT_EQ(state, c.state) << "frame " << f;
      }
      // With no delay, neither side ever waits for the other.
      if (link.delay == 0) {
        EXPECT_EQ(peers.longestWait[0] + peers.longestWait[1], 0);
      }
    }
  }
}

TEST(RollbackSession, AlteredStateIsCaughtWithinOneChecksumIntervalOnBothSides) {
  LinkedPeers peers({2, 1, 0, 0, 1}, {2, 1, 0, 0, 2}, SessionSettings(), 5);
  ASSERT_TRUE(peers.connect(MatchSetUp()));
  HashGame games[2] = {HashGame(100000), HashGame(100000)};
  peers.sessions[0]->start(games[0]);
  peers.sessions[1]->start(games[1]);
  for (int tick = 0; tick < 100; ++tick) peers.tickBoth();
  // A single bit of the joiner's state is flipped; the host's game is left untouched.
  const int32_t altered = peers.sessions[1]->frame();
  games[1].state_ ^= 1;
  int tick = 0;
  // Runs until both sides have ended, for at most 200 ticks.
  while (tick < 200 && (peers.sessions[0]->ended() == SessionEnd::none ||
                        peers.sessions[1]->ended() == SessionEnd::none)) {
    peers.tickBoth();
    ++tick;
  }
  for (int side = 0; side < 2; ++side) {
    EXPECT_EQ(peers.sessions[side]->ended(), SessionEnd::desync) << side;
    // 30 is the checksum interval named in the test; the 12 extra frames allow for the time the
    // news takes to cross the link.
    EXPECT_LE(peers.sessions[side]->frame(), altered + 30 + 12) << side;
  }
  EXPECT_GE(peers.sessions[1]->desyncFrame(), altered);
  EXPECT_LE(peers.sessions[1]->desyncFrame(), altered + 30);
}

TEST(RollbackSession, MismatchedBuildsTellBothPlayers) {
  KMemoryNet net({1, 0, 0, 0, 1}, {1, 0, 0, 0, 2});
  SessionSettings host, joiner;
  host.buildId = "build-a";
  joiner.side = 1;
  joiner.buildId = "build-b";
  // Bare sessions with nothing but the handshake: the host keeps the default side 0, and only the
  // build ids differ.
  RollbackSession a(net.End(0), host), b(net.End(1), joiner);
  for (int i = 0; i < 20; ++i) {
    net.Tick();
    a.service(i * 16);
    b.service(i * 16);
  }
  EXPECT_EQ(a.ended(), SessionEnd::versionMismatch);
  EXPECT_EQ(b.ended(), SessionEnd::versionMismatch);
  // The host learns the other build's id, so the message can name it.
  EXPECT_EQ(a.peerBuildId(), "build-b");
  EXPECT_FALSE(a.connected());
}

TEST(RollbackSession, TheJoinerReceivesTheHostsSetUp) {
  // 20% loss each way; the set-up must still reach the joiner.
  LinkedPeers peers({3, 0, 20, 0, 1}, {3, 0, 20, 0, 2}, SessionSettings(), 1);
  const MatchSetUp setUp{2, 3, 1, 4, 987654};
  ASSERT_TRUE(peers.connect(setUp));
  EXPECT_TRUE(peers.sessions[1]->setUp() == setUp);
}

TEST(RollbackSession, ASilentPeerEndsTheMatchAfterFiveSeconds) {
  LinkedPeers peers({1, 0, 0, 0, 1}, {1, 0, 0, 0, 2}, SessionSettings(), 1);
  ASSERT_TRUE(peers.connect(MatchSetUp()));
  HashGame game(100000);
  peers.sessions[0]->start(game);
  // Only the host goes on; the joiner has gone quiet.
  int64_t now = 0;
  for (int tick = 0; tick < 400 && peers.sessions[0]->ended() == SessionEnd::none; ++tick) {
    peers.net.Tick();
    now = peers.net.Now() * LinkedPeers::kFrameMs;
    // Only the host is ticked, with input 0 on every frame; the joiner's session is never serviced
    // again.
    peers.sessions[0]->tick([] { return uint16_t{0}; }, now);
  }
  EXPECT_EQ(peers.sessions[0]->ended(), SessionEnd::connectionLost);
  EXPECT_GE(now, 5000);
  EXPECT_LE(now, 5200);
  // It waited rather than ran ahead: the joiner's first two (delay) inputs
  // and eight predicted frames.
  EXPECT_EQ(peers.sessions[0]->frame(), 10);
}

TEST(RollbackSession, RematchNeedsBothVotes) {
  LinkedPeers peers({2, 0, 10, 0, 1}, {2, 0, 10, 0, 2}, SessionSettings(), 1);
  ASSERT_TRUE(peers.connect(MatchSetUp()));
  // Both sides vote on question 1. Question 2 gets no vote, so it must stay none.
  peers.sessions[0]->vote(1, RematchVote::yes);
  peers.sessions[1]->vote(1, RematchVote::no);
  for (int i = 0; i < 30; ++i) peers.step([](int, RollbackSession& s, int64_t now) { s.service(now); });
  EXPECT_EQ(peers.sessions[0]->peerVote(1), RematchVote::no);
  EXPECT_EQ(peers.sessions[1]->peerVote(1), RematchVote::yes);
  EXPECT_EQ(peers.sessions[0]->peerVote(2), RematchVote::none);
}
