// The router's answers as values: strict addresses, what counts as public,
// and the mapped port as one more candidate of the host's description.
#include <gtest/gtest.h>

#include "engine/KPortMapping.h"
#include "rendezvous/RoomMessage.h"

namespace {

TEST(PortMapping, AddressesAreReadStrictly) {
  const struct {
    const char* text;
    bool ok;
  } cases[] = {
      {"1.2.3.4", true},     {"255.255.255.255", true},
      {"01.2.3.4", false},   {"1.2.3", false},
      {"1.2.3.4.5", false},  {"256.1.1.1", false},
      {" 1.2.3.4", false},   {"1.2.3.4 ", false},
      {"1.2.3.4\n", false},  {"", false},
      {"::1", false},        {"router.home", false},
      {"1.2.3.4:80", false}, {"0x1.2.3.4", false},
  };
  for (const auto& c : cases) {
    KIpv4 a{};
    EXPECT_EQ(ParseIpv4(c.text, a), c.ok) << '"' << c.text << '"';
  }
  KIpv4 a{};
  ASSERT_TRUE(ParseIpv4("93.184.216.34", a));
  EXPECT_EQ(Ipv4Text(a), "93.184.216.34");
}

TEST(PortMapping, ReservedRangesAreNotPublic) {
  const struct {
    const char* address;
    bool isPublic;
  } cases[] = {
      {"1.2.3.4", true},         {"0.0.0.0", false},         {"9.255.255.255", true},    {"10.0.0.1", false},
      {"100.63.255.255", true},  {"100.64.0.1", false},      {"100.127.255.255", false}, {"100.128.0.0", true},
      {"127.0.0.1", false},      {"169.254.1.1", false},     {"172.15.255.255", true},   {"172.16.0.0", false},
      {"172.31.255.255", false}, {"172.32.0.0", true},       {"192.0.0.9", false},       {"192.0.2.1", false},
      {"192.0.3.1", true},       {"192.88.99.1", false},     {"192.168.1.1", false},     {"198.17.255.255", true},
      {"198.18.1.2", false},     {"198.19.255.255", false},  {"198.20.0.0", true},       {"198.51.100.7", false},
      {"203.0.113.9", false},    {"223.255.255.255", true},  {"224.0.0.1", false},       {"239.255.255.250", false},
      {"240.0.0.1", false},      {"255.255.255.255", false},
  };
  for (const auto& c : cases) {
    KIpv4 a{};
    ASSERT_TRUE(ParseIpv4(c.address, a));
    EXPECT_EQ(PublicIpv4(a), c.isPublic) << c.address;
  }
}

KCandidate candidate(KCandidateKind kind, uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint16_t port, uint32_t priority,
                     const char* foundation) {
  KCandidate k;
  k.kind = kind;
  k.address = {a, b, c, d};
  k.port = port;
  k.priority = priority;
  k.foundation = foundation;
  return k;
}

// libnice's priorities for a host and a server-reflexive candidate.
constexpr uint32_t kHostPriority = 2130706431;
constexpr uint32_t kReflexivePriority = 1694498815;

KPeerDescription hostSide() {
  KPeerDescription d;
  d.user = "abcd";
  d.password = "abcdefghijklmnopqrstuv";
  d.candidates = {candidate(KCandidateKind::host, 192, 168, 1, 20, 40000, kHostPriority, "1"),
                  candidate(KCandidateKind::reflexive, 81, 2, 3, 4, 40000, kReflexivePriority, "2"),
                  candidate(KCandidateKind::relayed, 82, 5, 6, 7, 50000, 16777215, "3")};
  return d;
}

KPortMapping mapping(uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint16_t port) {
  KPortMapping m;
  m.publicAddress = {a, b, c, d};
  m.publicPort = port;
  m.localAddress = {192, 168, 1, 20};
  m.localPort = 40000;
  m.protocol = "UPnP";
  return m;
}

// The mapped candidate must survive the room's own checks, or the peer
// would never see it.
KPeerDescription throughTheRoom(const KPeerDescription& d) {
  RoomMessage welcome;
  welcome.kind = RoomMessageKind::reply;
  welcome.sender = 7;
  welcome.guest = 9;
  welcome.description = d;
  std::vector<uint8_t> bytes;
  encodeRoomMessage(welcome, bytes);
  RoomMessage back;
  EXPECT_TRUE(decodeRoomMessage(bytes.data(), bytes.size(), back));
  return back.description;
}

TEST(PortMapping, TheMappedPortJoinsTheCandidatesBelowTheHostOnes) {
  const KPeerDescription d = throughTheRoom(WithMappedCandidate(hostSide(), mapping(81, 2, 3, 4, 40100)));
  ASSERT_EQ(d.candidates.size(), 4u);
  const KCandidate& m = d.candidates.back();
  EXPECT_EQ(m.kind, KCandidateKind::mapped);
  EXPECT_EQ(candidateAddress(m), "81.2.3.4:40100");
  // Tried after the home's own addresses, before the address STUN saw.
  EXPECT_LT(m.priority, kHostPriority);
  EXPECT_GT(m.priority, kReflexivePriority);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(d.candidates[i], hostSide().candidates[i]);
}

TEST(PortMapping, APortKeptByTheRouterReplacesTheReflexiveCandidate) {
  // The router maps the port STUN already saw: one candidate, now mapped
  // (the room refuses a description with a repeated address).
  const KPeerDescription d = throughTheRoom(WithMappedCandidate(hostSide(), mapping(81, 2, 3, 4, 40000)));
  ASSERT_EQ(d.candidates.size(), 3u);
  EXPECT_EQ(d.candidates[1].kind, KCandidateKind::mapped);
  EXPECT_EQ(candidateAddress(d.candidates[1]), "81.2.3.4:40000");
}

TEST(PortMapping, NoMappingOrAnOwnAddressLeavesTheDescriptionAlone) {
  EXPECT_EQ(WithMappedCandidate(hostSide(), KPortMapping()), hostSide());
  // A machine with the public address itself: its host candidate says it.
  EXPECT_EQ(WithMappedCandidate(hostSide(), mapping(192, 168, 1, 20, 40000)), hostSide());
}

}  // namespace
