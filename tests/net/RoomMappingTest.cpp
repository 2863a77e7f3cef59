// The game's room host asks its home router to forward the port of the
// player's path: the host says what it got, the forward lasts as long as
// the match's connection and goes with it. Over an in-memory rendezvous
// server, in a network namespace of the test's own (in_own_netns.sh) whose
// fake router answers NAT-PMP at 10.99.0.1, the address ICE uses.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/RoomConnector.h"
#include "engine/KMemoryBroker.h"
#include "engine/KSystem.h"
#include "tests/net/FakeGateway.h"

namespace {

using State = MatchConnector::State;
using Clock = std::chrono::steady_clock;

constexpr uint8_t kPublic[4] = {81, 2, 3, 4};

uint16_t askedPort(const Datagram& request) { return static_cast<uint16_t>(request[4] << 8 | request[5]); }
bool isMapping(const Datagram& r) { return r.size() == 12 && r[1] == 1 && (r[8] | r[9] | r[10] | r[11]) != 0; }
bool isRemoval(const Datagram& r) { return r.size() == 12 && r[1] == 1 && (r[8] | r[9] | r[10] | r[11]) == 0; }

// A router that forwards whichever port it is asked for as itself.
FakeGatewayScript forwardingRouter() {
  FakeGatewayScript s;
  s.natPmp = [](const Datagram& request) -> std::vector<Datagram> {
    if (request.size() == 2 && request[1] == 0) return {NatPmpAddressAnswer(0, kPublic)};
    if (request.size() != 12 || request[1] != 1) return {};
    const uint16_t port = askedPort(request);
    return {NatPmpMappingAnswer(0, port, isRemoval(request) ? 0 : port, isRemoval(request) ? 0 : 7200)};
  };
  return s;
}

std::unique_ptr<KPortMapper> fakeRouter() {
  KPortMapperSettings s;
  s.natPmpGateway = "10.99.0.1";
  return std::make_unique<KPortMapper>(s);
}

// A host whose router is the fake one and a player, over an in-memory
// server; steps both until `done` (30 s at most).
class RoomMapping : public testing::Test {
 protected:
  template <typename Done>
  void meet(Done done) {
    const RoomServer address{"127.0.0.1", ""};
    ASSERT_TRUE(host.host(address, 2, MatchSetUp(), now())) << host.message();
    bool joined = false;
    const Clock::time_point start = Clock::now();
    while (!done() && Clock::now() - start < std::chrono::seconds(30)) {
      host.step(now());
      if (!joined && !host.shownCode().empty()) joined = guest.join(address, host.shownCode(), 2, now());
      if (joined) guest.step(now());
      if (guest.state() == State::setUpArrived) guest.accept();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  static int64_t now() { return KClock::GetMilliseconds(); }

  KMemoryBroker broker;
  RoomConnector::BrokerConnect server = [this](const KBrokerSettings& s, std::string&) {
    return broker.Connect(s.willTopic);
  };
  RoomConnector host{server, fakeRouter};
  RoomConnector guest{server};
};

TEST_F(RoomMapping, TheHostForwardsThePlayersPortForAsLongAsTheMatch) {
  FakeGateway gateway(forwardingRouter());
  ASSERT_TRUE(gateway.Ready());
  meet([&] { return host.state() == State::connected && guest.state() == State::connected; });
  ASSERT_EQ(host.state(), State::connected) << host.message();
  ASSERT_EQ(guest.state(), State::connected) << guest.message();

  std::vector<Datagram> requests = gateway.NatPmpRequests();
  ASSERT_EQ(requests.size(), 2u);
  ASSERT_TRUE(isMapping(requests[1]));
  const std::string forwarded = "81.2.3.4:" + std::to_string(askedPort(requests[1]));
  EXPECT_EQ(host.mappingText(), "Your router forwards " + forwarded + " (NAT-PMP) to this game.");

  {
    OnlineConnection connection = host.take();
    ASSERT_TRUE(connection.portMapping);
    EXPECT_EQ(connection.portMapping->Describe(), forwarded);
    // The room is closed, the match is on: the forward stays.
    EXPECT_EQ(gateway.NatPmpRequests().size(), 2u);
  }
  requests = gateway.NatPmpRequests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_TRUE(isRemoval(requests[2]));
  EXPECT_EQ(askedPort(requests[2]), askedPort(requests[1]));
}

TEST_F(RoomMapping, ARouterThatRefusesIsSaidAndTheRoomGoesOn) {
  // The port stays closed: the kernel refuses NAT-PMP at once, and no UPnP
  // router answers the search.
  FakeGateway gateway{FakeGatewayScript()};
  meet([&] { return guest.state() == State::setUpArrived || guest.state() == State::connected; });
  EXPECT_NE(guest.state(), State::idle) << guest.message();
  EXPECT_EQ(host.mappingText().rfind("Your router forwards no port: ", 0), 0u) << host.mappingText();
}

}  // namespace
