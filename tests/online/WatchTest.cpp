// Watching an online match: the host passes the confirmed match on to each
// watcher over a link of its own, and the watcher runs the same match from
// it, trace line for trace line, whatever its link loses or when it came;
// a watcher that leaves does not disturb the match; packets out of place
// are refused and counted, never followed.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/BuildId.h"
#include "engine/KMemoryLink.h"
#include "match/Replay.h"
#include "online/OnlineMatch.h"
#include "online/WatchFeed.h"
#include "online/WatchedMatch.h"
#include "sim/SimMatch.h"

namespace {

constexpr int64_t kFrameMs = 16;
int64_t nowMs = 0;
int64_t testClock() { return nowMs; }

std::vector<uint8_t> encoded(const WatchPacket& p) {
  std::vector<uint8_t> out;
  encodeWatchPacket(p, out);
  return out;
}

WatchPacket feedPacket(int32_t firstFrame, int frames, int32_t endFrames = -1) {
  WatchPacket p;
  p.kind = WatchPacketKind::feed;
  p.sequence = 7;
  p.firstFrame = firstFrame;
  p.inputs.assign(2 * static_cast<size_t>(frames), 0x21);
  p.rematches = 1;
  p.endFrames = endFrames;
  return p;
}

TEST(WatchPacket, EveryKindComesBackAsSent) {
  WatchPacket start;
  start.kind = WatchPacketKind::start;
  start.sequence = 1;
  start.setUp.gameType = 2;
  start.setUp.groupSize = 3;
  start.setUp.scenery = 6;
  start.setUp.seed = 0xdeadbeef;
  start.buildId = std::string(kMaxBuildIdBytes, 'r');
  WatchPacket ack;
  ack.kind = WatchPacketKind::ack;
  ack.sequence = 0xffffffff;
  ack.held = 41;
  ack.started = true;
  ack.sawEnd = true;
  WatchPacket leave;
  leave.kind = WatchPacketKind::leave;
  for (const WatchPacket& p : {start, feedPacket(100, kMaxFeedFrames, 164), feedPacket(0, 0), ack, leave}) {
    const std::vector<uint8_t> bytes = encoded(p);
    ASSERT_LE(bytes.size(), kMaxWatchPacketBytes);
    WatchPacket back;
    ASSERT_TRUE(decodeWatchPacket(bytes.data(), bytes.size(), back)) << static_cast<int>(p.kind);
    EXPECT_EQ(encoded(back), bytes);
    // Every shorter packet is refused, and so is a byte more.
    for (size_t n = 0; n < bytes.size(); ++n) EXPECT_FALSE(decodeWatchPacket(bytes.data(), n, back)) << n;
    std::vector<uint8_t> longer = bytes;
    longer.push_back(0);
    EXPECT_FALSE(decodeWatchPacket(longer.data(), longer.size(), back));
  }
}

TEST(WatchPacket, HostileBytesAreRefused) {
  const std::vector<uint8_t> feed = encoded(feedPacket(5, 2, 7));
  WatchPacket startPacket;
  startPacket.kind = WatchPacketKind::start;
  startPacket.buildId = "rules";
  const std::vector<uint8_t> start = encoded(startPacket);
  WatchPacket ackPacket;
  ackPacket.kind = WatchPacketKind::ack;
  const std::vector<uint8_t> ack = encoded(ackPacket);
  // Offsets: 0 magic, 2 version, 3 kind, 8 first frame, 12 count, 13
  // rematches, 15 end, 19 inputs; start: 8 set-up, 16 build id length;
  // ack: 8 held, 12 started, 13 end seen.
  const struct {
    const char* what;
    const std::vector<uint8_t>& packet;
    size_t at;
    uint8_t value;
  } cases[] = {
      {"another magic", feed, 1, 'N'},
      {"another version", feed, 2, 2},
      {"kind 0", feed, 3, 0},
      {"an unknown kind", feed, 3, 5},
      {"a negative first frame", feed, 11, 0x80},
      {"more frames than the packet holds", feed, 12, 3},
      {"an end below -1", feed, 18, 0x80},
      {"an input bit outside the controls", feed, 20, 0x04},
      {"a game type out of range", start, 8, 3},
      {"a group size out of range", start, 9, 6},
      {"a scenery out of range", start, 11, 7},
      {"an empty build id", start, 16, 0},
      {"a build id longer than its bytes", start, 16, 6},
      {"a build id with a control character", start, 17, '\n'},
      {"a held frame below -1", ack, 11, 0x80},
      {"a started flag of 2", ack, 12, 2},
      {"an end flag of 2", ack, 13, 2},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> bytes = c.packet;
    ASSERT_LT(c.at, bytes.size()) << c.what;
    bytes[c.at] = c.value;
    WatchPacket p;
    EXPECT_FALSE(decodeWatchPacket(bytes.data(), bytes.size(), p)) << c.what;
  }
  std::vector<uint8_t> huge(kMaxWatchPacketBytes + 1, 0);
  WatchPacket p;
  EXPECT_FALSE(decodeWatchPacket(huge.data(), huge.size(), p));
  EXPECT_FALSE(decodeWatchPacket(nullptr, 0, p));
}

// Trace lines written to memory, without the comments.
class TraceLines : public MatchScreen {
 public:
  explicit TraceLines(SimTable& table) : table_(table) {}
  void frameSettled(bool) override { lines.push_back(traceLine(++frames_, table_.left(), table_.right())); }
  std::vector<std::string> lines;

 private:
  SimTable& table_;
  int64_t frames_ = 0;
};

// Seeded play that asks for `rematches` rematches, then ends; it says when
// it waits at the question for the other player's answer (until it plays
// again).
class RematchHand : public SeededHand {
 public:
  using SeededHand::SeededHand;
  RematchAnswer answer(MatchScreen&) override {
    if (rematches == 0) return RematchAnswer::end;
    --rematches;
    atQuestion = true;
    return RematchAnswer::rematch;
  }
  BoardInput read() override {
    atQuestion = false;
    return SeededHand::read();
  }
  int rematches = 0;
  bool atQuestion = false;
};

// A screen whose flips may let the rest of the world run.
class FlipHook : public MatchScreen {
 public:
  void flip() override {
    if (onFlip) onFlip();
  }
  std::function<void()> onFlip;
};

struct Player {
  Player(KDatagramLink& link, int side, uint32_t inputSeed)
      : hand(inputSeed), session(link, settings(side)), match(table.state(), screen, session, hand, testClock) {
    match.setTrace(trace, [this](int64_t frame) { return traceLine(frame, table.left(), table.right()); });
  }
  static SessionSettings settings(int side) {
    SessionSettings s;
    s.side = side;
    s.maxPacketsPerCall = 1000;  // a countdown runs within one tick here
    s.buildId = BuildId();
    return s;
  }
  ~Player() { std::fclose(trace); }
  std::vector<std::string> lines() {
    std::fflush(trace);
    std::vector<std::string> out;
    std::istringstream in(std::string(data, size));
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  char* data = nullptr;
  size_t size = 0;
  FILE* trace = open_memstream(&data, &size);
  SimTable table;
  FlipHook screen;
  RematchHand hand;
  RollbackSession session;
  OnlineMatch match;
  bool playing = true;
};

struct Watcher {
  Watcher(const KLinkRules& toWatcher, const KLinkRules& toHost)
      : net(toWatcher, toHost), screen(table), match(net.End(1), table.state(), screen, BuildId()) {}
  KMemoryNet net;
  SimTable table;
  TraceLines screen;
  WatchedMatch match;
  int feedIndex = -1;
  bool started = false;
  bool watching = true;
};

// A host and a player over one in-memory link, the host feeding watchers
// over links of their own; one real frame at a time for all.
struct WatchedDuel {
  explicit WatchedDuel(const MatchSetUp& setUp)
      : net({1, 1, 0, 0, 3}, {1, 1, 0, 0, 4}), feed(setUp, BuildId()) {
    for (int side = 0; side < 2; ++side) players[side] = std::make_unique<Player>(net.End(side), side, 40 + side);
    players[0]->session.setHostSetUp(setUp);
    players[0]->match.setFollower(&feed);
    // A player waiting inside its frame for the other's rematch answer:
    // the network, the other player (unless it waits as well) and the
    // watchers go on meanwhile.
    for (int side = 0; side < 2; ++side)
      players[side]->screen.onFlip = [this, side] {
        if (!players[side]->hand.atQuestion) return;
        tick();
        runPlayer(1 - side);
        serveWatchers();
      };
  }

  // Each match flow takes the generator over from the one made before it
  // and hands it back when it goes: the last made goes first.
  ~WatchedDuel() {
    while (!watchers.empty()) watchers.pop_back();
  }

  bool start() {
    nowMs = 0;
    for (int i = 0; i < 200 && !(players[0]->session.connected() && players[1]->session.connected()); ++i) {
      tick();
      for (auto& p : players) p->session.service(nowMs);
    }
    if (!players[1]->session.connected()) return false;
    initial = players[0]->table.state();
    for (auto& p : players) {
      p->table.state() = initial;
      p->match.setUp();
    }
    return true;
  }

  Watcher& addWatcher(const KLinkRules& toWatcher, const KLinkRules& toHost) {
    watchers.push_back(std::make_unique<Watcher>(toWatcher, toHost));
    Watcher& w = *watchers.back();
    w.feedIndex = feed.add(w.net.End(0), nowMs);
    return w;
  }

  void tick() {
    net.Tick();
    for (auto& w : watchers) w->net.Tick();
    nowMs = net.Now() * kFrameMs;
  }

  void runPlayer(int side) {
    Player& p = *players[side];
    if (!p.playing || busy[side]) return;
    busy[side] = true;
    p.playing = p.match.frame();
    busy[side] = false;
  }

  // One real frame of everyone; false once the players and every watcher
  // are done, and the feed knows every watcher holds the match.
  bool frame() {
    tick();
    runPlayer(0);
    runPlayer(1);
    serveWatchers();
    bool anyone = players[0]->playing || players[1]->playing || !feed.delivered();
    for (auto& w : watchers) anyone = anyone || w->watching;
    return anyone;
  }

  void serveWatchers() {
    if (!players[0]->playing) feed.matchOver();
    feed.service(nowMs);
    for (auto& w : watchers) {
      if (!w->watching) continue;
      if (!w->started) {
        if (w->match.service(nowMs)) {
          w->table.state() = initial;
          w->match.setUp();
          w->started = true;
        }
        w->watching = w->match.end() == WatchEnd::none;
        continue;
      }
      // Far behind, a watcher runs more than one frame in a real one.
      for (int i = 0; i < (w->match.behind() > 8 ? 4 : 1) && w->watching; ++i) w->watching = w->match.frame(nowMs);
    }
  }

  KMemoryNet net;
  WatchFeed feed;
  std::unique_ptr<Player> players[2];
  std::vector<std::unique_ptr<Watcher>> watchers;
  MatchState initial;
  bool busy[2] = {false, false};
};

TEST(Watching, WatchersFollowTheWholeMatchTraceForTraceAndMayLeave) {
  MatchSetUp setUp;
  setUp.gameType = 2;
  setUp.seed = 77;
  WatchedDuel duel(setUp);
  // A rematch, then the end: the watchers follow both matches.
  for (auto& p : duel.players) p->hand.rematches = 1;
  ASSERT_TRUE(duel.start());
  // One over a good link, one over a bad one (delay, jitter, loss,
  // duplicates both ways), one who leaves early; and one who comes late.
  Watcher& steady = duel.addWatcher({2, 0, 0, 0, 5}, {2, 0, 0, 0, 6});
  Watcher& lossy = duel.addWatcher({6, 4, 10, 5, 7}, {6, 4, 10, 5, 8});
  Watcher& leaving = duel.addWatcher({1, 0, 0, 0, 9}, {1, 0, 0, 0, 10});
  Watcher* late = nullptr;
  int ticks = 0;
  for (; ticks < 60000 && duel.frame(); ++ticks) {
    if (leaving.watching && leaving.match.framesShown() == 300) {
      leaving.match.leave();
      leaving.watching = false;
    }
    if (ticks == 1200) late = &duel.addWatcher({3, 1, 2, 0, 11}, {3, 1, 2, 0, 12});
  }
  ASSERT_LT(ticks, 60000);
  ASSERT_NE(late, nullptr);
  for (auto& p : duel.players) {
    EXPECT_TRUE(p->match.decided());
    EXPECT_EQ(p->session.ended(), SessionEnd::none);
    EXPECT_EQ(p->hand.rematches, 0);
  }
  const std::vector<std::string> host = duel.players[0]->lines();
  ASSERT_GT(host.size(), 300u);
  ASSERT_EQ(duel.players[1]->lines(), host);
  // Each keeps the same recording as the players.
  const std::vector<uint8_t> recording = encodeReplay(duel.players[0]->match.replay());
  ASSERT_EQ(encodeReplay(duel.players[1]->match.replay()), recording);
  for (Watcher* w : {&steady, &lossy, late}) {
    EXPECT_EQ(w->match.end(), WatchEnd::over);
    EXPECT_TRUE(w->match.decided());
    EXPECT_EQ(w->screen.lines, host);
    EXPECT_EQ(encodeReplay(w->match.replay()), recording);
  }
  EXPECT_EQ(leaving.match.end(), WatchEnd::left);
  ASSERT_EQ(leaving.screen.lines.size(), 300u);
  EXPECT_TRUE(std::equal(leaving.screen.lines.begin(), leaving.screen.lines.end(), host.begin()));
  EXPECT_TRUE(duel.feed.gone(leaving.feedIndex));
  EXPECT_TRUE(duel.feed.delivered());
  EXPECT_GT(lossy.match.stats().stale, 0u);  // the duplicates
}

TEST(Watching, PacketsOutOfPlaceAreRefusedAndTheMatchGoesOn) {
  MatchSetUp setUp;
  setUp.seed = 78;
  WatchedDuel duel(setUp);
  ASSERT_TRUE(duel.start());
  Watcher& w = duel.addWatcher({1, 0, 0, 0, 5}, {1, 0, 0, 0, 6});
  int ticks = 0;
  for (; ticks < 60000 && duel.frame(); ++ticks) {
    if (ticks != 400) continue;
    // To the watcher, as if from the host: a gap, another set-up, an ack,
    // garbage. To the host, as if from the watcher: a feed, an ack of
    // frames never sent, garbage. High packet numbers: a refused packet
    // must not lock the real sender out.
    WatchPacket gap = feedPacket(100000, 1);
    gap.sequence = 4000000000u;
    WatchPacket otherSetUp;
    otherSetUp.kind = WatchPacketKind::start;
    otherSetUp.sequence = 4000000001u;
    otherSetUp.setUp.seed = 1;
    otherSetUp.buildId = BuildId();
    WatchPacket ack;
    ack.kind = WatchPacketKind::ack;
    ack.sequence = 4000000002u;
    ack.held = 1000000;
    const std::vector<uint8_t> garbage{'V', 'W', 1, 9, 0, 0, 0, 0};
    for (const WatchPacket& p : {gap, otherSetUp, ack}) {
      const std::vector<uint8_t> bytes = encoded(p);
      w.net.End(0).Send(bytes.data(), bytes.size());
    }
    w.net.End(0).Send(garbage.data(), garbage.size());
    WatchPacket feed = feedPacket(0, 3);
    feed.sequence = 4000000003u;
    for (const WatchPacket& p : {feed, ack}) {
      const std::vector<uint8_t> bytes = encoded(p);
      w.net.End(1).Send(bytes.data(), bytes.size());
    }
    w.net.End(1).Send(garbage.data(), garbage.size());
  }
  ASSERT_LT(ticks, 60000);
  EXPECT_EQ(w.match.stats().refused, 3u);
  EXPECT_EQ(w.match.stats().malformed, 1u);
  EXPECT_EQ(duel.feed.stats().refused, 2u);
  EXPECT_EQ(duel.feed.stats().malformed, 1u);
  EXPECT_EQ(w.match.end(), WatchEnd::over);
  EXPECT_EQ(w.screen.lines, duel.players[0]->lines());
}

TEST(Watching, AWatcherOfOtherRulesIsToldAndAHostGoneSilentIsNoticed) {
  MatchSetUp setUp;
  KMemoryNet net({0, 0, 0, 0, 1}, {0, 0, 0, 0, 2});
  WatchFeed feed(setUp, "other rules");
  feed.add(net.End(0), 0);
  SimTable table;
  MatchScreen screen;
  WatchedMatch match(net.End(1), table.state(), screen, BuildId());
  for (nowMs = 0; nowMs < 200 && match.end() == WatchEnd::none; nowMs += kFrameMs) {
    feed.service(nowMs);
    match.service(nowMs);
  }
  EXPECT_EQ(match.end(), WatchEnd::otherRules);

  SimTable table2;
  WatchedMatch lonely(net.End(1), table2.state(), screen, BuildId());
  for (nowMs = 0; nowMs < 10000 && lonely.end() == WatchEnd::none; nowMs += kFrameMs) lonely.service(nowMs);
  EXPECT_EQ(lonely.end(), WatchEnd::hostLost);
  EXPECT_GT(nowMs, 5000);
}

}  // namespace
