// Whole online matches between two peers in this process over the in-memory
// link: both peers confirm the same frames, trace line for trace line, and
// the offline replay of the recorded inputs gives that trace again. The two
// peers share the program-wide match values, so each peer's are put in
// place before its frame and taken back after it.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "board/Board.h"
#include "engine/BuildId.h"
#include "engine/KMemoryLink.h"
#include "match/ReplayInput.h"
#include "online/OnlineMatch.h"
#include "sim/SimMatch.h"

namespace {

int64_t nowMs = 0;
int64_t testClock() { return nowMs; }

// Text written to a FILE*, read back as lines without the comments.
class TraceFile {
 public:
  TraceFile() : file_(open_memstream(&data_, &size_)) {}
  ~TraceFile() {
    if (file_) std::fclose(file_);
    std::free(data_);
  }
  FILE* get() { return file_; }
  std::vector<std::string> lines() {
    std::fflush(file_);
    std::vector<std::string> out;
    std::istringstream in(std::string(data_, size_));
    for (std::string line; std::getline(in, line);)
      if (!line.empty() && line[0] != '#') out.push_back(line);
    return out;
  }

 private:
  char* data_ = nullptr;
  size_t size_ = 0;
  FILE* file_;
};

// Notes when the first countdown begins; a flip may let the other peer run
// (while this one waits inside its rematch question).
class CountdownWatch : public MatchScreen {
 public:
  void startCountdown() override {
    if (firstCountdownMs < 0) firstCountdownMs = nowMs;
  }
  void flip() override {
    if (onFlip) onFlip();
  }
  int64_t firstCountdownMs = -1;
  std::function<void()> onFlip;
};

// Seeded play, and a scripted answer to the rematch question: yes, no, or
// leaving (Escape) there.
class TestHand : public SeededHand {
 public:
  using SeededHand::SeededHand;
  RematchAnswer answer(MatchScreen&) override {
    asked = true;
    if (atQuestion) atQuestion();
    return reply;
  }
  bool leaving() override { return leaveAtQuestion && asked; }
  void rematchRefused(RematchRefusal why) override { told.push_back(why); }

  RematchAnswer reply = RematchAnswer::end;
  bool leaveAtQuestion = false;
  bool asked = false;
  std::function<void()> atQuestion;
  std::vector<RematchRefusal> told;
};

struct Peer {
  Peer(KDatagramLink& link, int side, uint32_t inputSeed, int inputDelay)
      : hand(inputSeed), session(link, settings(side, inputDelay)),
        match(table.state(), screen, session, hand, testClock) {
    match.setTrace(trace.get(), [this](int64_t frame) { return traceLine(frame, table.left(), table.right()); });
  }
  static SessionSettings settings(int side, int inputDelay) {
    SessionSettings s;
    s.side = side;
    s.inputDelay = inputDelay;
    // A countdown or closing animation here runs within one tick, so the
    // packets of all its flips arrive at once.
    s.maxPacketsPerCall = 1000;
    s.buildId = BuildId();
    return s;
  }
  SimTable table;
  CountdownWatch screen;
  TestHand hand;
  RollbackSession session;
  OnlineMatch match;
  TraceFile trace;
  bool playing = true;
};

struct Duel {
  Duel(const KLinkRules& hostToJoiner, const KLinkRules& joinerToHost, uint32_t inputSeed, int inputDelay = 2)
      : net(hostToJoiner, joinerToHost) {
    for (int side = 0; side < 2; ++side)
      peers[side] = std::make_unique<Peer>(net.End(side), side, inputSeed + 31 * side, inputDelay);
  }

  // Handshake, then each peer's set-up from the same program-wide values.
  // The `slow` peer loads its match `stallTicks` real frames after the
  // other, which meanwhile runs its frames (waiting for the slow one).
  bool start(const MatchSetUp& setUp, int slow = 1, int stallTicks = 0) {
    nowMs = 0;
    peers[0]->session.setHostSetUp(setUp);
    for (int i = 0; i < 200 && !(peers[0]->session.connected() && peers[1]->session.connected()); ++i) tick(nullptr);
    if (!peers[0]->session.connected() || !peers[1]->session.connected()) return false;
    initial = peers[0]->table.state();
    setUpPeer(*peers[1 - slow]);
    const std::function<void(Peer&)> onlyLoaded = [this, slow](Peer& p) {
      if (&p != peers[slow].get() && p.playing) p.playing = p.match.frame();
    };
    for (int i = 0; i < stallTicks; ++i) tick(&onlyLoaded);
    setUpPeer(*peers[slow]);
    return true;
  }
  void setUpPeer(Peer& peer) {
    peer.table.state() = initial;
    peer.match.setUp();
  }

  // One real frame of both peers; `each` null serves the handshake only.
  void tick(const std::function<void(Peer&)>* each) {
    net.Tick();
    nowMs = net.Now() * 16;
    const int first = static_cast<int>(net.Now() & 1);
    for (int i : {first, 1 - first}) {
      Peer& peer = *peers[i];
      if (!each) {
        peer.session.service(nowMs);
        continue;
      }
      (*each)(peer);
    }
  }

  // One real frame of the other peer, and of the link, while peer `me`
  // waits inside a frame of its own.
  void runOther(int me) {
    Peer& other = *peers[1 - me];
    net.Tick();
    nowMs = net.Now() * 16;
    if (other.playing) other.playing = other.match.frame();
  }

  // Until both matches are over; false if that takes more than maxTicks.
  bool play(int maxTicks, const std::function<void(int)>& everyTick = nullptr) {
    const std::function<void(Peer&)> step = [](Peer& p) {
      if (p.playing) p.playing = p.match.frame();
    };
    for (int t = 0; t < maxTicks; ++t) {
      if (everyTick) everyTick(t);
      tick(&step);
      if (!peers[0]->playing && !peers[1]->playing) return true;
    }
    return false;
  }

  // The recorded match replayed offline from the same starting values.
  std::vector<std::string> replayOffline(const Replay& replay) {
    SimTable table;
    table.state() = initial;
    // The replay's match takes over the generator as the peers' did.
    KRandom generator = initial.random;
    KRandom::Use use(generator);
    ReplayInput input(replay);
    TraceFile trace;
    playSimMatch(table, replayConfig(replay), 0, 1000000, trace.get(), input);
    EXPECT_FALSE(input.offTrack()) << input.framesPlayed() << " of " << replay.frames << ", seeds " << replay.seeds.size() << ", events " << replay.events.size();
    return trace.lines();
  }

  KMemoryNet net;
  std::unique_ptr<Peer> peers[2];
  MatchState initial;
};

struct LinkCase {
  const char* name;
  KLinkRules rules;
};

}  // namespace

TEST(OnlineMatch, BothPeersAndTheOfflineReplaySeeTheSameMatch) {
  const LinkCase links[] = {
      {"perfect", {0, 0, 0, 0, 1}},
      {"jitter, reordering, duplicates", {2, 3, 0, 10, 2}},
      {"150 ms one way, 5% loss", {9, 1, 5, 0, 3}},
  };
  for (int gameType = 0; gameType < 3; ++gameType) {
    const LinkCase& link = links[gameType];
    SCOPED_TRACE(std::string(link.name) + ", game type " + std::to_string(gameType));
    KLinkRules back = link.rules;
    back.seed += 50;
    Duel duel(link.rules, back, 11 + static_cast<uint32_t>(gameType));
    MatchSetUp setUp;
    setUp.gameType = static_cast<uint8_t>(gameType);
    setUp.groupSize = 4;
    setUp.seed = 500 + static_cast<uint32_t>(gameType);
    ASSERT_TRUE(duel.start(setUp));
    ASSERT_TRUE(duel.play(60000));
    for (auto& peer : duel.peers) {
      EXPECT_TRUE(peer->match.decided());
      EXPECT_EQ(peer->session.ended(), SessionEnd::none);
      EXPECT_LE(peer->session.stats().longestRollback, 8);
    }
    if (link.rules.delayFrames > 0) {
      EXPECT_GT(duel.peers[0]->session.stats().rollbacks, 0u);
    }
    const std::vector<std::string> host = duel.peers[0]->trace.lines();
    const std::vector<std::string> joiner = duel.peers[1]->trace.lines();
    ASSERT_GT(host.size(), 300u);
    ASSERT_EQ(host, joiner);
    EXPECT_EQ(duel.replayOffline(duel.peers[0]->match.replay()), host);
  }
}

// A busy machine takes seconds to open its window and load the match after
// the handshake; the other side waits for it instead of calling the link
// lost, and both count down together.
TEST(OnlineMatch, APeerSlowToLoadIsWaitedForAndBothCountDownTogether) {
  constexpr int kStallTicks = 400;  // 6.4 s
  for (int slow : {0, 1}) {
    SCOPED_TRACE(slow == 0 ? "the host loads slowly" : "the joiner loads slowly");
    Duel duel({3, 1, 2, 0, 8}, {3, 1, 2, 0, 9}, 21);
    MatchSetUp setUp;
    setUp.seed = 31;
    ASSERT_TRUE(duel.start(setUp, slow, kStallTicks));
    EXPECT_TRUE(duel.peers[1 - slow]->playing);
    EXPECT_EQ(duel.peers[1 - slow]->screen.firstCountdownMs, -1);
    ASSERT_TRUE(duel.play(60000));
    for (auto& peer : duel.peers) {
      EXPECT_EQ(peer->session.ended(), SessionEnd::none);
      EXPECT_TRUE(peer->match.decided());
    }
    // Within the link's delay and a frame of each other.
    const int64_t apart = duel.peers[0]->screen.firstCountdownMs - duel.peers[1]->screen.firstCountdownMs;
    EXPECT_LE(std::abs(apart), 5 * 16);
    EXPECT_GE(duel.peers[slow]->screen.firstCountdownMs, kStallTicks * 16);
    EXPECT_EQ(duel.peers[0]->trace.lines(), duel.peers[1]->trace.lines());
  }
}

// A player who asks for a rematch hears why it does not come: the other
// said no, or left at the question.
TEST(OnlineMatch, ARematchAskedForTellsOfADeclineOrALeave) {
  struct Case {
    const char* name;
    bool leaves;
    RematchRefusal told;
    SessionEnd otherEnd;
  };
  const Case cases[] = {
      {"declined", false, RematchRefusal::declined, SessionEnd::none},
      {"left", true, RematchRefusal::left, SessionEnd::localQuit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Duel duel({3, 1, 2, 0, 12}, {3, 1, 2, 0, 13}, 41);
    TestHand& asker = duel.peers[0]->hand;
    asker.reply = RematchAnswer::rematch;
    // While the host waits for the answer the joiner plays on.
    asker.atQuestion = [&duel] { duel.peers[0]->screen.onFlip = [&duel] { duel.runOther(0); }; };
    duel.peers[1]->hand.leaveAtQuestion = c.leaves;
    MatchSetUp setUp;
    setUp.seed = 51;
    ASSERT_TRUE(duel.start(setUp));
    ASSERT_TRUE(duel.play(60000));
    ASSERT_TRUE(duel.peers[1]->hand.asked);
    EXPECT_EQ(asker.told, std::vector<RematchRefusal>{c.told});
    EXPECT_TRUE(duel.peers[0]->match.decided());
    EXPECT_EQ(duel.peers[1]->session.ended(), c.otherEnd);
    EXPECT_TRUE(duel.peers[1]->hand.told.empty());
  }
}

TEST(OnlineMatch, GarbageStalePacketsAndFloodsAreDroppedAndTheMatchGoesOn) {
  Duel duel({2, 1, 0, 0, 4}, {2, 1, 0, 0, 5}, 3);
  MatchSetUp setUp;
  setUp.seed = 9;
  ASSERT_TRUE(duel.start(setUp));
  // Whatever the joiner's end sends reaches the host: a third party's
  // packets arrive the same way.
  KDatagramLink& toHost = duel.net.End(1);
  std::vector<uint8_t> old;
  const bool over = duel.play(60000, [&](int t) {
    const uint8_t garbage[] = {'V', 'N', 1, 4, 0xff, 0xff, 0xff, 0x7f, 1, 2, 3};
    toHost.Send(garbage, sizeof garbage);
    if (t % 50 == 0) {
      Packet stale;
      stale.kind = PacketKind::frame;
      stale.sequence = 1;
      stale.inputs = {BoardInput::kLeft};
      encodePacket(stale, old);
      for (int i = 0; i < 100; ++i) toHost.Send(old.data(), old.size());
    }
  });
  ASSERT_TRUE(over);
  EXPECT_EQ(duel.peers[0]->session.ended(), SessionEnd::none);
  EXPECT_TRUE(duel.peers[0]->match.decided());
  EXPECT_GT(duel.peers[0]->session.stats().packetsDropped, 1000u);
  EXPECT_EQ(duel.peers[0]->trace.lines(), duel.peers[1]->trace.lines());
}

TEST(OnlineMatch, ForcedDesyncStopsBothSidesWithinThirtyFrames) {
  Duel duel({3, 0, 0, 0, 6}, {3, 0, 0, 0, 7}, 5);
  MatchSetUp setUp;
  setUp.seed = 77;
  ASSERT_TRUE(duel.start(setUp));
  int32_t altered = -1;
  duel.play(3000, [&](int t) {
    if (t < 200) return;
    // From here on a drop sits in the joiner's left well that the host
    // never had (put back at every frame, as a rollback would undo it).
    Peer& joiner = *duel.peers[1];
    Cell& cell = joiner.table.left().grid[cellIndex(0, 10)];
    cell.kind = kBlackKind;
    cell.colour = kBlackColour;
    if (altered < 0) altered = joiner.session.frame();
  });
  ASSERT_GE(altered, 0);
  for (auto& peer : duel.peers) {
    EXPECT_EQ(peer->session.ended(), SessionEnd::desync);
    EXPECT_FALSE(peer->match.decided());
    EXPECT_LE(peer->session.frame(), altered + 30 + 12);
  }
}
