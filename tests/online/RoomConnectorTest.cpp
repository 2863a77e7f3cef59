// The online dialog's room connection without the dialog: what refuses to
// start, a server that cannot be reached, and over an in-memory rendezvous
// server a room that opens with its code, a code that names no room and a
// room whose player seat is taken. Also the setting it reads and the round
// trip measured beside the game's packets.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/RoomConnector.h"
#include "app/RoundTripLink.h"
#include "engine/KMemoryBroker.h"
#include "engine/KMemoryLink.h"
#include "engine/KSystem.h"
#include "rendezvous/RoomCode.h"
#include "rendezvous/RoomGuest.h"

namespace {

using State = MatchConnector::State;

RoomConnector::BrokerConnect memoryServer(KMemoryBroker& broker) {
  return [&broker](const KBrokerSettings& s, std::string&) { return broker.Connect(s.willTopic); };
}

int64_t now() { return KClock::GetMilliseconds(); }

// Steps every few milliseconds until `done`, for at most 30 s (the ICE
// agent gathers for real; its STUN server on loopback never answers).
template <typename Done>
bool stepUntil(RoomConnector& c, Done done) {
  const int64_t start = now();
  while (now() - start < 30000) {
    c.step(now());
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

TEST(RoomConnector, RefusesToStartWithoutWhatItNeeds) {
  std::string good;
  ASSERT_TRUE(newRoomCode(good));
  // Any one symbol changed is caught.
  std::string mistyped = good;
  mistyped[3] = mistyped[3] == '7' ? '8' : '7';
  struct Case {
    const char* server;
    const char* code;  // nullptr: host
    const char* says;
  };
  const Case cases[] = {
      {"", nullptr, "Rooms need a server"},
      {"", good.c_str(), "Rooms need a server"},
      {"127.0.0.1", mistyped.c_str(), "mistyped"},
      {"127.0.0.1:70000", nullptr, "optionally with :PORT"},
      {"127.0.0.1", "7KD-M2Q", "nine"},
      {"127.0.0.1", "", "Type"},
  };
  for (const Case& c : cases) {
    RoomConnector connector;
    const bool started = c.code ? connector.join({c.server, ""}, c.code, 2, 0) : connector.host({c.server, ""}, 2, MatchSetUp(), 0);
    EXPECT_FALSE(started) << c.server << " " << (c.code ? c.code : "host");
    EXPECT_EQ(connector.state(), State::idle);
    EXPECT_NE(connector.message().find(c.says), std::string::npos) << connector.message();
  }
}

TEST(RoomConnector, JoinTellsCodesFromAddresses) {
  std::string code;
  ASSERT_TRUE(newRoomCode(code));
  std::string spaced = showRoomCode(code);
  for (char& ch : spaced) ch = ch == '-' ? ' ' : static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  std::string slip = code;
  slip[0] = slip[0] == '7' ? '8' : '7';
  const struct {
    std::string typed;
    bool room;
  } cases[] = {
      {code, true},          {showRoomCode(code), true}, {spaced, true},         {slip, true},
      {"192.0.2.7", false},  {"192.0.2.7:7400", false},  {"[::1]:7345", false},  {"LocalHost", false},
      {"gamebox", false},    {"box-2", false},           {"7KD-M2Q", false},
  };
  for (const auto& c : cases) EXPECT_EQ(joinsRoom(c.typed), c.room) << c.typed;
}

TEST(RoomConnector, SaysWhenTheServerCannotBeReached) {
  // Nothing listens on loopback port 1: the connection is refused.
  RoomConnector connector;
  ASSERT_TRUE(connector.host({"127.0.0.1:1", ""}, 2, MatchSetUp(), now())) << connector.message();
  ASSERT_TRUE(stepUntil(connector, [&] { return connector.state() == State::idle; }));
  EXPECT_EQ(connector.message().rfind("Cannot reach the server", 0), 0u) << connector.message();
  EXPECT_TRUE(connector.shownCode().empty());
}

TEST(RoomConnector, OpensARoomAndTellsJoinersWhatIsWrong) {
  KMemoryBroker broker;
  // The memory server has no relay service; STUN goes to loopback.
  const RoomServer server{"127.0.0.1", ""};
  RoomConnector host(memoryServer(broker));
  ASSERT_TRUE(host.host(server, 2, MatchSetUp(), now())) << host.message();
  ASSERT_TRUE(stepUntil(host, [&] { return !host.shownCode().empty(); })) << host.message();
  EXPECT_EQ(host.state(), State::waiting);
  std::string code;
  ASSERT_EQ(readRoomCode(host.shownCode(), code), RoomCodeReading::ok) << host.shownCode();
  EXPECT_NE(host.message().find("Give them this room code"), std::string::npos);

  // A code of the right form that names no room.
  std::string other = code;
  while (other == code) ASSERT_TRUE(newRoomCode(other));
  RoomConnector lost(memoryServer(broker));
  ASSERT_TRUE(lost.join(server, other, 2, now()));
  ASSERT_TRUE(stepUntil(lost, [&] {
    host.step(now());
    return lost.state() == State::idle;
  }));
  EXPECT_EQ(lost.message().rfind("No room has the code " + showRoomCode(other), 0), 0u) << lost.message();

  // Someone takes the player's seat; the next player is told the room is full.
  std::unique_ptr<KBrokerLink> firstLink = broker.Connect();
  PeerDescription firstAddresses;
  firstAddresses.user = "abcd";
  firstAddresses.password = "abcdefghijklmnopqrstuv";
  RoomGuest first(*firstLink, code, 77, Seat::player, firstAddresses, now());
  // The host gathers its addresses for real before it answers.
  const int64_t start = now();
  while (now() - start < 30000 && first.stage() != GuestStage::welcomed && first.stage() != GuestStage::failed) {
    host.step(now());
    first.service(now());
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(first.stage(), GuestStage::welcomed) << host.message();
  RoomConnector late(memoryServer(broker));
  ASSERT_TRUE(late.join(server, host.shownCode(), 2, now()));
  ASSERT_TRUE(stepUntil(late, [&] {
    host.step(now());
    return late.state() == State::idle;
  }));
  EXPECT_EQ(late.message(), "Room " + host.shownCode() + " already has two players.");

  // Cancel takes the room off the server.
  host.cancel();
  EXPECT_EQ(broker.RetainedCount(), 0u);
}

// The watch path: a code only, a wrong code, a room with all its watchers,
// a room whose host has gone. The connectors run side by side: each
// gathers its addresses for real first.
TEST(RoomConnector, WatchTellsWhatStandsInTheWay) {
  KMemoryBroker broker;
  const RoomServer server{"127.0.0.1", ""};
  RoomConnector byAddress(memoryServer(broker));
  EXPECT_FALSE(byAddress.watch(server, "192.0.2.7:7345", now()));
  EXPECT_EQ(byAddress.message().rfind("Only a room's match can be watched", 0), 0u) << byAddress.message();

  RoomConnector host(memoryServer(broker)), gone(memoryServer(broker));
  ASSERT_TRUE(host.host(server, 2, MatchSetUp(), now())) << host.message();
  ASSERT_TRUE(gone.host(server, 2, MatchSetUp(), now())) << gone.message();
  ASSERT_TRUE(stepUntil(host, [&] {
    gone.step(now());
    return !host.shownCode().empty() && !gone.shownCode().empty();
  })) << host.message();
  std::string code;
  ASSERT_EQ(readRoomCode(host.shownCode(), code), RoomCodeReading::ok);
  // A code of the right form that names no room, and the code of a room
  // whose host has gone.
  std::string other = code;
  while (other == code) ASSERT_TRUE(newRoomCode(other));
  const std::string goneCode = gone.shownCode();
  gone.cancel();
  RoomConnector lost(memoryServer(broker)), late(memoryServer(broker)), fifth(memoryServer(broker));
  ASSERT_TRUE(lost.watch(server, other, now())) << lost.message();
  ASSERT_TRUE(late.watch(server, goneCode, now())) << late.message();

  // Four watchers take every watcher's seat; the fifth asks once the host
  // has read the others.
  std::vector<std::unique_ptr<KBrokerLink>> links;
  std::vector<std::unique_ptr<RoomGuest>> watchers;
  PeerDescription addresses;
  addresses.user = "abcd";
  addresses.password = "abcdefghijklmnopqrstuv";
  for (uint64_t id = 1; id <= 4; ++id) {
    links.push_back(broker.Connect());
    watchers.push_back(std::make_unique<RoomGuest>(*links.back(), code, 100 + id, Seat::watcher, addresses, now()));
  }
  bool asked = false;
  ASSERT_TRUE(stepUntil(host, [&] {
    bool allAsked = true;
    for (auto& w : watchers) {
      w->service(now());
      EXPECT_NE(w->stage(), GuestStage::failed) << w->problem();
      allAsked = allAsked && (w->stage() == GuestStage::asking || w->stage() == GuestStage::welcomed);
    }
    if (allAsked && !asked) {
      for (int i = 0; i < 20; ++i) host.step(now());
      asked = fifth.watch(server, host.shownCode(), now());
    }
    for (RoomConnector* c : {&lost, &late, &fifth}) c->step(now());
    return asked && fifth.state() == State::idle && lost.state() == State::idle && late.state() == State::idle;
  }));
  EXPECT_EQ(lost.message().rfind("No room has the code " + showRoomCode(other), 0), 0u) << lost.message();
  EXPECT_EQ(late.message().rfind("No room has the code " + goneCode, 0), 0u) << late.message();
  EXPECT_EQ(fifth.message(), "Room " + host.shownCode() + " has all the watchers it takes.");
}

TEST(RoomServerSetting, ReadsItsLinesAndKeepsNothingElse) {
  const RoomServer s = roomServerFromText("server rooms.example.org:8883\r\nserver-ca /etc/ca.pem\nname x\nserver\n");
  EXPECT_EQ(s.address, "rooms.example.org:8883");
  EXPECT_EQ(s.caFile, "/etc/ca.pem");
  EXPECT_EQ(roomServerFromText(roomServerToText(s)), s);
  EXPECT_EQ(roomServerFromText("server a\x01" "b\n").address, "");
  EXPECT_EQ(roomServerToText(RoomServer()), "");
}

int64_t fakeNow = 0;
int64_t fakeClock() { return fakeNow; }

TEST(RoundTripLink, MeasuresTheRoundTripAndPassesOnlyTheGamesPackets) {
  KLinkRules threeFrames;
  threeFrames.delayFrames = 3;
  KMemoryNet net(threeFrames, threeFrames);
  struct Borrowed : KDatagramLink {
    explicit Borrowed(KDatagramLink& l) : link(l) {}
    void Send(const uint8_t* d, size_t n) override { link.Send(d, n); }
    bool Receive(std::vector<uint8_t>& p) override { return link.Receive(p); }
    void Service(int w) override { link.Service(w); }
    bool PeerConnected() const override { return link.PeerConnected(); }
    KDatagramLink& link;
  };
  RoundTripLink a(std::make_unique<Borrowed>(net.End(0)), fakeClock);
  RoundTripLink b(std::make_unique<Borrowed>(net.End(1)), fakeClock);
  EXPECT_EQ(a.RoundTripMs(), -1);
  std::vector<std::vector<uint8_t>> gotByB;
  for (int frame = 0; frame < 120; ++frame) {
    fakeNow += 16;
    net.Tick();
    const uint8_t game[3] = {'V', 'N', static_cast<uint8_t>(frame)};
    a.Send(game, sizeof game);
    a.Service(0);
    b.Service(0);
    std::vector<uint8_t> p;
    while (a.Receive(p)) ADD_FAILURE() << "a ping reached the reader";
    while (b.Receive(p)) gotByB.push_back(p);
  }
  // Three frames each way.
  EXPECT_EQ(a.RoundTripMs(), 6 * 16);
  EXPECT_EQ(b.RoundTripMs(), 6 * 16);
  ASSERT_EQ(gotByB.size(), 117u);
  for (size_t i = 0; i < gotByB.size(); ++i) EXPECT_EQ(gotByB[i][2], i);
}

}  // namespace
