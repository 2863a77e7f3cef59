// A peer reached through the port its router maps: the joining side's ICE
// link, given only the host's mapped candidate, connects and names the path
// "mapped". Runs in a network namespace of its own (in_own_netns.sh) whose
// only address for ICE is 10.99.0.1, so each side has one socket.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "engine/KIceLink.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kMaxPacket = 1200;

void serviceUntil(KIceLink& a, KIceLink& b, bool (*done)(const KIceLink&)) {
  const Clock::time_point start = Clock::now();
  while ((!done(a) || !done(b)) && Clock::now() - start < std::chrono::seconds(10)) {
    a.Service(5);
    b.Service(5);
  }
}

TEST(IceMappedPath, AWinOverTheMappedPortIsReportedAsMapped) {
  std::string error;
  std::unique_ptr<KIceLink> host = KIceLink::Create(KIceServers(), true, kMaxPacket, error);
  std::unique_ptr<KIceLink> guest = KIceLink::Create(KIceServers(), false, kMaxPacket, error);
  ASSERT_TRUE(host && guest) << error;
  serviceUntil(*host, *guest, [](const KIceLink& l) { return l.Gathered(); });
  ASSERT_TRUE(host->Gathered() && guest->Gathered());

  // The host's router forwards 10.99.0.1:P to the host's socket; the guest
  // is told only that mapped address.
  KPeerDescription offered = host->Local();
  offered.candidates.clear();
  for (const KCandidate& c : host->Local().candidates)
    if (!c.ipv6 && c.address[0] == 10 && offered.candidates.empty()) {
      offered.candidates.push_back(c);
      offered.candidates.back().kind = KCandidateKind::mapped;
    }
  ASSERT_EQ(offered.candidates.size(), 1u);

  ASSERT_TRUE(guest->SetRemote(offered));
  ASSERT_TRUE(host->SetRemote(guest->Local()));
  serviceUntil(*host, *guest, [](const KIceLink& l) { return l.PeerConnected() && l.Path() != KIcePath::none; });
  ASSERT_TRUE(guest->PeerConnected());
  EXPECT_STREQ(IcePathName(guest->Path()), "mapped");
  // The host sees the guest's own address: straight, from its side.
  EXPECT_STREQ(IcePathName(host->Path()), "direct");
}

}  // namespace
