// The online dialog's connection over real ENet on loopback: a join that
// nobody answers, a peer that holds the host's only place without a word,
// a joiner who cancels, and a packet larger than the game ever sends.
#include <enet/enet.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/OnlineConnector.h"
#include "engine/KSystem.h"
#include "match/MatchValues.h"

namespace {

// Ports of our own, away from the game's and from other runs.
uint16_t testPort(int n) { return static_cast<uint16_t>(24000 + (getpid() % 2000) * 4 + n); }

// The "address:port" text join expects.
std::string loopback(uint16_t port) { return "127.0.0.1:" + std::to_string(port); }

// Real milliseconds, for tests that run real ENet; the first test uses a clock of its own.
int64_t now() { return KClock::GetMilliseconds(); }

// Steps until `done` holds, serving `also` each time; false after ~20 s.
bool until(const std::function<bool()>& done, const std::function<void()>& also) {
  // 2000 rounds of 10 ms is about 20 s, plus the time spent serving; also runs before each check,
  // so done sees the state after the latest step.
  for (int i = 0; i < 2000; ++i) {
    also();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// A bare ENet client that connects and then says nothing of the game's.
class RawPeer {
 public:
  // One peer and one channel, with no bandwidth limits; peer_ stays null if the host cannot be
  // made.
  explicit RawPeer(uint16_t port) {
    host_ = enet_host_create(nullptr, 1, 1, 0, 0);
    ENetAddress address{};
    enet_address_set_host(&address, "127.0.0.1");
    address.port = port;
    peer_ = host_ ? enet_host_connect(host_, &address, 1, 0) : nullptr;
  }
  ~RawPeer() {
    if (host_) enet_host_destroy(host_);
  }
  void service() {
    ENetEvent event;
    // Drains every pending event without waiting (timeout 0).
    while (host_ && enet_host_service(host_, &event, 0) > 0) {
      if (event.type == ENET_EVENT_TYPE_CONNECT) connected = true;
      if (event.type == ENET_EVENT_TYPE_DISCONNECT) hungUp = true;
      // Received packets belong to the receiver and are freed here.
      if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
    }
  }
  void send(size_t size, enet_uint32 flags) {
    std::vector<uint8_t> bytes(size, 'V');
    // One packet of size bytes of 'V', sent on channel 0.
    enet_peer_send(peer_, 0, enet_packet_create(bytes.data(), bytes.size(), flags));
    // Sends at once instead of at the next service.
    enet_host_flush(host_);
  }
  bool connected = false;
  bool hungUp = false;

 private:
  ENetHost* host_ = nullptr;
  ENetPeer* peer_ = nullptr;
};

// Fixed values, so the joiner's copy can be compared with the host's.
MatchSetUp someSetUp() {
  MatchSetUp s;
  s.gameType = 2;
  s.groupSize = 3;
  s.seed = 42;
  return s;
}

}  // namespace

// The clock is moved by hand in 500 ms steps, so the timeout is checked without waiting; 40 steps
// allow 20 s.
TEST(OnlineConnector, AJoinNobodyAnswersGivesUpSayingWhatToCheck) {
  OnlineConnector joiner;
  const uint16_t port = testPort(0);
  int64_t clock = 0;
  ASSERT_TRUE(joiner.join(loopback(port), 2, clock));
  EXPECT_EQ(joiner.message(), "Connecting to 127.0.0.1 port " + std::to_string(port) + "...");
  for (int i = 0; i < 40 && joiner.state() != OnlineConnector::State::idle; ++i) {
    clock += 500;
    joiner.step(clock);
  }
  EXPECT_EQ(joiner.state(), OnlineConnector::State::idle);
  // Idle comes after the timeout and no later than the step that passed it: kJoinTimeoutMs < clock
  // <= kJoinTimeoutMs + 500.
  EXPECT_GT(clock, OnlineConnector::kJoinTimeoutMs);
  EXPECT_LE(clock, OnlineConnector::kJoinTimeoutMs + 500);
  EXPECT_NE(joiner.message().find("No answer from 127.0.0.1 port " + std::to_string(port)), std::string::npos);
  EXPECT_NE(joiner.message().find("hosting"), std::string::npos);
  EXPECT_NE(joiner.message().find("UDP port " + std::to_string(port) + " is open"), std::string::npos);
  EXPECT_EQ(joiner.session(), nullptr);
}

TEST(OnlineConnector, APeerThatSaysNoHelloIsHungUpOnAndARealJoinerGetsIn) {
  const uint16_t port = testPort(1);
  OnlineConnector host;
  ASSERT_TRUE(host.host(port, 2, someSetUp(), now())) << host.message();
  EXPECT_NE(host.message().find("Waiting for a player on UDP port " + std::to_string(port)), std::string::npos);
  // Connects but never sends the game's hello, so it holds the host's place until the host hangs
  // up on it.
  RawPeer squatter(port);
  ASSERT_TRUE(until([&] { return squatter.connected; }, [&] { host.step(now()); squatter.service(); }));
  OnlineConnector joiner;
  ASSERT_TRUE(joiner.join(loopback(port), 2, now()));
  const auto serveAll = [&] {
    host.step(now());
    joiner.step(now());
    squatter.service();
    if (joiner.state() == OnlineConnector::State::setUpArrived) joiner.accept();
  };
  // The joiner can only finish once the squatter has been hung up on.
  ASSERT_TRUE(until([&] { return host.state() == OnlineConnector::State::connected &&
                                 joiner.state() == OnlineConnector::State::connected; },
                    serveAll))
      << host.message() << " / " << joiner.message();
  EXPECT_TRUE(squatter.hungUp);
  EXPECT_EQ(host.session()->stats().peersHungUp, 1u);
  EXPECT_TRUE(joiner.session()->setUp() == someSetUp());
}

TEST(OnlineConnector, TheHostShowsWhoJoinedAndWaitsOnWhenTheyCancel) {
  const uint16_t port = testPort(2);
  OnlineConnector host, first, second;
  ASSERT_TRUE(host.host(port, 2, someSetUp(), now()));
  ASSERT_TRUE(first.join(loopback(port), 2, now()));
  ASSERT_TRUE(until([&] { return first.state() == OnlineConnector::State::setUpArrived &&
                                 host.message().find("has joined") != std::string::npos; },
                    [&] { host.step(now()); first.step(now()); }));
  // rfind with position 0 checks that the message starts with this text.
  EXPECT_EQ(host.message().rfind("127.0.0.1 has joined and reads your set-up:\n", 0), 0u) << host.message();
  EXPECT_NE(host.message().find(describeSetUp(someSetUp())), std::string::npos);
  EXPECT_NE(first.message().find(describeSetUp(someSetUp())), std::string::npos);

  // Cancelling is immediate on the joiner's side; the host only learns of it from ENet, hence the
  // wait for "Connection lost".
  first.cancel();
  EXPECT_EQ(first.state(), OnlineConnector::State::idle);
  ASSERT_TRUE(until([&] { return host.message().find("Connection lost") != std::string::npos; },
                    [&] { host.step(now()); }));
  EXPECT_EQ(host.state(), OnlineConnector::State::waiting);
  EXPECT_NE(host.message().find("Waiting for a player"), std::string::npos);

  ASSERT_TRUE(second.join(loopback(port), 2, now()));
  ASSERT_TRUE(until([&] { return host.state() == OnlineConnector::State::connected; }, [&] {
    host.step(now());
    second.step(now());
    // accept is called on every step, even before the set-up has arrived.
    second.accept();
  })) << host.message();
}

TEST(OnlineConnector, APacketLongerThanTheGamesIsRefused) {
  const uint16_t port = testPort(3);
  std::string error;
  // Listens with kMaxPacketBytes as the largest packet the link takes.
  std::unique_ptr<KEnetLink> link = KEnetLink::Listen(port, kMaxPacketBytes, error);
  ASSERT_TRUE(link) << error;
  RawPeer peer(port);
  ASSERT_TRUE(until([&] { return peer.connected && link->PeerConnected(); }, [&] {
    link->Service(0);
    peer.service();
  }));
  // One packet exactly at the limit, unsequenced, then a reliable 64 KiB one above it.
  peer.send(kMaxPacketBytes, ENET_PACKET_FLAG_UNSEQUENCED);
  peer.send(64 * 1024, ENET_PACKET_FLAG_RELIABLE);
  std::vector<std::vector<uint8_t>> received;
  const auto serve = [&] {
    link->Service(0);
    peer.service();
    for (std::vector<uint8_t> p; link->Receive(p);) received.push_back(p);
  };
  // Waits for the first arrival, then serves for about a second more so that the long packet would
  // arrive were it accepted.
  ASSERT_TRUE(until([&] { return !received.empty(); }, serve));
  // Loopback carries the long one within a second, were it taken.
  for (int i = 0; i < 100; ++i) {
    serve();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Only the packet at the limit gets through, whole.
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].size(), kMaxPacketBytes);
}
