// The port mapper against a fake home router answering from recorded
// texts, run alone in a network namespace of its own (in_own_netns.sh):
// maps through NAT-PMP and UPnP, takes the mapping away, and reports every
// refusal, malformed or hostile answer and silence as "no mapping" within
// its time.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "engine/KPortMapper.h"
#include "tests/net/FakeGateway.h"

namespace {

using Clock = std::chrono::steady_clock;

// The wait every case hands to Map; the timing check below allows 500 ms past it, and the
// HttpStalls outcome names this same 2500 ms.
constexpr int kWaitMs = 2500;
// Local port of the ICE socket that faces the fake router; as bytes it is 0x9c 0x40, which is how
// it shows in the NAT-PMP requests checked below.
constexpr uint16_t kPort = 40000;
constexpr uint8_t kPublic[4] = {81, 2, 3, 4};

// Sends NAT-PMP to the loopback, where the fake gateway listens; every other setting is left as
// the mapper sets it.
KPortMapperSettings settings() {
  KPortMapperSettings s;
  s.natPmpGateway = "127.0.0.1";
  return s;
}

// The ICE socket on the loopback (which faces the fake router) and one on
// an address that does not.
KPeerDescription iceSockets() {
  // Order matters: the facing socket is last, so pop_back in OnlyTheSocketFacingTheRouterIsMapped
  // leaves only the one that does not face the router.
  KPeerDescription d;
  KCandidate other;
  other.address = {10, 0, 0, 5};
  other.port = 40111;
  KCandidate facing;
  facing.address = {127, 0, 0, 1};
  facing.port = kPort;
  d.candidates = {other, facing};
  return d;
}

// A successful (result 0) NAT-PMP address answer, with the public address unless a case passes
// another.
Datagram addressAnswer(const uint8_t (&address)[4] = kPublic) { return NatPmpAddressAnswer(0, address); }

// One scripted router and the Describe() text the mapper must end with; the name also names the
// generated test.
struct GatewayCase {
  const char* name;
  FakeGatewayScript (*script)();
  const char* outcome;  // Describe(), or a part of it
  bool mapped() const { return outcome[0] >= '0' && outcome[0] <= '9'; }
};

// Each outcome is searched for as a substring of Describe(), so a case may give only the part of
// the reason that matters.
const GatewayCase kCases[] = {
    {"NatPmpMaps", [] { return NatPmpRouter({addressAnswer()}, {NatPmpMappingAnswer(0, kPort, 40001, 7200)}); },
     "81.2.3.4:40001"},
    {"NatPmpAnswerAfterGarbage",
     [] {
       // This answer would map 40002; padded to 64 bytes it must be dropped, and the expected
       // 40001 shows that only the third, well-formed answer was taken.
       Datagram oversized = NatPmpMappingAnswer(0, kPort, 40002, 7200);
       oversized.resize(64);
       const Datagram shortOne = {0, 129, 0};
       return NatPmpRouter({addressAnswer()}, {oversized, shortOne, NatPmpMappingAnswer(0, kPort, 40001, 7200)});
     },
     "81.2.3.4:40001"},
    {"NatPmpRefuses", [] { return NatPmpRouter({addressAnswer()}, {NatPmpMappingAnswer(2, kPort, 0, 0)}); },
     "none (NAT-PMP: the router at 127.0.0.1 refused: not authorised)"},
    {"NatPmpMapsAnotherPort",
     [] { return NatPmpRouter({addressAnswer()}, {NatPmpMappingAnswer(0, kPort + 1, 40001, 7200)}); },
     "none (NAT-PMP: the router at 127.0.0.1 answered with another mapping)"},
    {"NatPmpReservedAddress",
     [] {
       const uint8_t shared[4] = {100, 64, 7, 8};
       return NatPmpRouter({addressAnswer(shared)}, {});
     },
     "NAT-PMP: the router at 127.0.0.1 has the address 100.64.7.8, not public"},
    {"NatPmpMalformedOnly",
     [] {
       // Well-formed, but a mapping answer where an address answer is expected, so it must be
       // ignored.
       Datagram wrongKind = NatPmpMappingAnswer(0, kPort, 40001, 7200);  // to an address request
       Datagram wrongVersion = addressAnswer();
       wrongVersion[0] = 1;
       Datagram oversized = addressAnswer();
       // Padded to 600 bytes of 0xff: longer than an address answer may be.
       oversized.resize(600, 0xff);
       // None of these four answers is acceptable, so the mapper must wait them out and report
       // silence, not a parse error.
       return NatPmpRouter({wrongKind, wrongVersion, oversized, {0, 128, 0, 0, 0}}, {});
     },
     "NAT-PMP: the router at 127.0.0.1 gives no answer"},
    {"UpnpMaps", [] { return UpnpRouter(); }, "81.2.3.4:40000"},
    {"UpnpRefuses",
     [] {
       FakeGatewayScript s = UpnpRouter();
       // The fault's code and name reach the reason, as "(718 ConflictInMappingEntry)".
       s.soap["AddPortMapping"] = SoapFault(718, "ConflictInMappingEntry");
       return s;
     },
     "none (UPnP: the router at 127.0.0.1 refused the mapping (718 ConflictInMappingEntry))"},
    {"UpnpReservedAddress", [] { return UpnpRouter("198.18.1.2"); },
     "UPnP: the router at 127.0.0.1 has the address 198.18.1.2, not public"},
    {"UpnpNoAddress", [] { return UpnpRouter(""); }, "UPnP: the router at 127.0.0.1 gives no public address;"},
    {"UpnpMalformedAddress", [] { return UpnpRouter("81.2.3.4.5"); },
     "UPnP: the router at 127.0.0.1 gives no valid public address"},
    {"UpnpOversizedAddress", [] { return UpnpRouter("81.2.3.4" + std::string(5000, '7')); },
     "UPnP: the router at 127.0.0.1 gives no valid public address"},
    {"UpnpAddressFault",
     [] {
       FakeGatewayScript s = UpnpRouter();
       s.soap["GetExternalIPAddress"] = SoapFault(501, "ActionFailed");
       return s;
     },
     "UPnP: the router at 127.0.0.1 does not tell its public address (501"},
    {"UpnpNotAGateway",
     [] {
       FakeGatewayScript s = UpnpRouter();
       // A description naming another device type and cut off before its closing tags.
       s.description = "<?xml version=\"1.0\"?><root><device><deviceType>urn:x:printer</deviceType>";
       return s;
     },
     "UPnP: the router at 127.0.0.1 describes no internet connection"},
    {"UpnpControlElsewhere",
     [] {
       FakeGatewayScript s = UpnpRouter();
       // A control URL on an outside host: the mapper must not send SOAP there.
       s.description = IgdDescription("http://81.2.3.9:5000/ctl/IPConn");
       return s;
     },
     "UPnP: the router at 127.0.0.1 points its control elsewhere"},
    {"UpnpDeviceOutside",
     [] {
       FakeGatewayScript s = UpnpRouter();
       // The search answer points at a description outside the home network.
       s.location = "http://81.2.3.9:5000/rootDesc.xml";
       return s;
     },
     "UPnP: a device answered from outside the home network"},
    {"Silent", [] { return NatPmpRouter({}, {}); },
     "none (UPnP: no router answered; NAT-PMP: the router at 127.0.0.1 gives no answer)"},
    {"Nothing", [] { return FakeGatewayScript(); },
     "none (UPnP: no router answered; NAT-PMP: the router at 127.0.0.1 does not speak it)"},
    {"HttpStalls",
     [] {
       FakeGatewayScript s = UpnpRouter();
       // The HTTP side never answers, so the outcome is the overall wait running out rather than a
       // UPnP reason.
       s.stallHttp = true;
       return s;
     },
     "none (the router did not answer within 2500 ms)"},
};

class PortMapperGateway : public testing::TestWithParam<GatewayCase> {};

TEST_P(PortMapperGateway, MapsOrSaysWhyNot) {
  const GatewayCase& c = GetParam();
  // Held by pointer so it can be destroyed below while the mapper still exists.
  auto gateway = std::make_unique<FakeGateway>(c.script());
  ASSERT_TRUE(gateway->Ready());
  // Timed from before the mapper is built, so construction counts toward the limit too.
  const Clock::time_point start = Clock::now();
  KPortMapper mapper(settings());
  const bool mapped = mapper.Map(iceSockets(), kWaitMs);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  EXPECT_EQ(mapped, c.mapped());
  // The full Describe() is printed on failure, since outcome may be only part of it.
  EXPECT_NE(mapper.Describe().find(c.outcome), std::string::npos) << mapper.Describe();
  // NAT-PMP's 750 ms, UPnP's search of a second, and the answers: never
  // much past the caller's wait, whatever the router does.
  EXPECT_LT(took, kWaitMs + 500);
  if (mapped) {
    EXPECT_EQ(mapper.Mapping().localPort, kPort);
    EXPECT_EQ(Ipv4Text(mapper.Mapping().localAddress), "127.0.0.1");
  }
  // Gone first, so that a stalled answer ends now.
  gateway.reset();
}

// Test names come from the case names, so each must be unique and a valid identifier.
INSTANTIATE_TEST_SUITE_P(Cases, PortMapperGateway, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<GatewayCase>& info) { return info.param.name; });

// Destroying the mapper, with no Remove call, must delete the UPnP mapping.
TEST(PortMapper, UpnpMappingGoesWithTheMapper) {
  FakeGateway gateway(UpnpRouter());
  ASSERT_TRUE(gateway.Ready());
  {
    KPortMapper mapper(settings());
    ASSERT_TRUE(mapper.Map(iceSockets(), kWaitMs)) << mapper.Reason();
    EXPECT_STREQ(mapper.Mapping().protocol, "UPnP");
  }
  const std::vector<SoapCall> calls = gateway.SoapCalls();
  // Exactly three SOAP calls: the public address, the mapping, and the deletion at destruction.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].action, "GetExternalIPAddress");
  EXPECT_EQ(calls[1].action, "AddPortMapping");
  // External port equals internal port 40000; 7200 s is the lease, which settings() leaves at the
  // mapper's own value.
  for (const char* field : {"<NewExternalPort>40000</NewExternalPort>", "<NewInternalPort>40000</NewInternalPort>",
                            "<NewInternalClient>127.0.0.1</NewInternalClient>", "<NewProtocol>UDP</NewProtocol>",
                            "<NewLeaseDuration>7200</NewLeaseDuration>"})
    EXPECT_NE(calls[1].body.find(field), std::string::npos) << field;
  EXPECT_EQ(calls[2].action, "DeletePortMapping");
  EXPECT_NE(calls[2].body.find("<NewExternalPort>40000</NewExternalPort>"), std::string::npos);
}

// An explicit Remove; the destructor afterwards must not send a second removal, which the count of
// three below checks.
TEST(PortMapper, NatPmpMappingGoesWithTheMapper) {
  FakeGateway gateway(NatPmpRouter({addressAnswer()}, {NatPmpMappingAnswer(0, kPort, 40001, 7200)}));
  ASSERT_TRUE(gateway.Ready());
  {
    KPortMapper mapper(settings());
    ASSERT_TRUE(mapper.Map(iceSockets(), kWaitMs)) << mapper.Reason();
    mapper.Remove();
    EXPECT_EQ(mapper.Describe(), "none (removed)");
  }
  const std::vector<Datagram> requests = gateway.NatPmpRequests();
  // requests[0] is the address request, then the mapping, then the removal.
  ASSERT_EQ(requests.size(), 3u);
  // UDP, port 40000 asked for as itself, for 7200 s; then the same port
  // with no lifetime: removed.
  EXPECT_EQ(requests[1], (Datagram{0, 1, 0, 0, 0x9c, 0x40, 0x9c, 0x40, 0, 0, 0x1c, 0x20}));
  // External port 0 and lifetime 0 ask for the removal.
  EXPECT_EQ(requests[2], (Datagram{0, 1, 0, 0, 0x9c, 0x40, 0, 0, 0, 0, 0, 0}));
}

// With a 2 s lease, renewal at half time is a request every second, so two renewals are expected
// well within the 5 s poll.
TEST(PortMapper, TheLeaseIsRenewedAtHalfTime) {
  FakeGateway gateway(NatPmpRouter({addressAnswer()}, {NatPmpMappingAnswer(0, kPort, 40001, 2)}));
  ASSERT_TRUE(gateway.Ready());
  KPortMapperSettings s = settings();
  s.leaseSeconds = 2;
  KPortMapper mapper(s);
  ASSERT_TRUE(mapper.Map(iceSockets(), kWaitMs)) << mapper.Reason();
  const Clock::time_point start = Clock::now();
  while (gateway.NatPmpRequests().size() < 4 && Clock::now() - start < std::chrono::seconds(5))
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const std::vector<Datagram> requests = gateway.NatPmpRequests();
  // The address, the mapping, and the same mapping asked twice more.
  ASSERT_GE(requests.size(), 4u);
  // The lifetime bytes 0,0,0,2 are the 2 s lease; the renewals repeat the first mapping request
  // unchanged.
  const Datagram map{0, 1, 0, 0, 0x9c, 0x40, 0x9c, 0x40, 0, 0, 0, 2};
  for (size_t i = 1; i < 4; ++i) EXPECT_EQ(requests[i], map) << i;
  // Renewals keep the same mapping in place.
  EXPECT_EQ(mapper.Describe(), "81.2.3.4:40001");
}

// Ask starts the attempt without blocking; Answered is polled every 5 ms for at most kWaitMs.
TEST(PortMapper, AskingDoesNotWait) {
  FakeGateway gateway(NatPmpRouter({addressAnswer()}, {NatPmpMappingAnswer(0, kPort, 40001, 7200)}));
  ASSERT_TRUE(gateway.Ready());
  KPortMapper mapper(settings());
  mapper.Ask(iceSockets());
  const Clock::time_point start = Clock::now();
  while (!mapper.Answered() && Clock::now() - start < std::chrono::milliseconds(kWaitMs))
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(mapper.Answered());
  // A wait of 0 only succeeds because the answer is already in; Map then takes it without asking
  // again.
  EXPECT_TRUE(mapper.Map(iceSockets(), 0)) << mapper.Reason();
  EXPECT_EQ(mapper.Describe(), "81.2.3.4:40001");
}

TEST(PortMapper, OnlyTheSocketFacingTheRouterIsMapped) {
  FakeGateway gateway(UpnpRouter());
  ASSERT_TRUE(gateway.Ready());
  KPeerDescription elsewhere = iceSockets();
  // Drops the loopback socket, leaving only 10.0.0.5.
  elsewhere.candidates.pop_back();
  KPortMapper mapper(settings());
  EXPECT_FALSE(mapper.Map(elsewhere, kWaitMs));
  EXPECT_EQ(mapper.Reason(), "no ICE socket on 127.0.0.1, the address facing the router");
  // Whatever else was sent, no mapping may be asked for a socket that does not face the router.
  for (const SoapCall& call : gateway.SoapCalls()) EXPECT_NE(call.action, "AddPortMapping");
}

// A mapper built and destroyed without Map or Ask must not map anything.
TEST(PortMapper, AMapperNeverAskedLeavesNothingBehind) {
  FakeGateway gateway(UpnpRouter());
  ASSERT_TRUE(gateway.Ready());
  { KPortMapper mapper(settings()); }
  for (const SoapCall& call : gateway.SoapCalls()) EXPECT_NE(call.action, "AddPortMapping");
}

}  // namespace
