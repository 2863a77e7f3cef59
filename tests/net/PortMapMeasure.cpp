// Prints how long a port-mapping attempt takes against the fake router:
// mapped by NAT-PMP and by UPnP, refused, and with no router or a silent
// one (the median of five attempts each). Run it in a network namespace of
// its own:
//   tests/net/in_own_netns.sh build/portmap_measure
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "engine/KPortMapper.h"
#include "tests/net/FakeGateway.h"

namespace {

constexpr int kRuns = 5;
constexpr uint16_t kPort = 40000;
constexpr uint8_t kPublic[4] = {81, 2, 3, 4};

FakeGatewayScript upnpRefusing() {
  FakeGatewayScript s = UpnpRouter();
  s.soap["AddPortMapping"] = SoapFault(718, "ConflictInMappingEntry");
  return s;
}

// Milliseconds from the mapper's start to Map's answer, median of kRuns.
long long median(const FakeGatewayScript& script) {
  std::vector<long long> times;
  KPeerDescription local;
  KCandidate socket;
  socket.address = {127, 0, 0, 1};
  socket.port = kPort;
  local.candidates.push_back(socket);
  KPortMapperSettings settings;
  settings.natPmpGateway = "127.0.0.1";
  for (int i = 0; i < kRuns; ++i) {
    FakeGateway gateway(script);
    const auto start = std::chrono::steady_clock::now();
    KPortMapper mapper(settings);
    mapper.Map(local, 2500);
    times.push_back(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main() {
  const struct {
    const char* what;
    FakeGatewayScript script;
  } cases[] = {
      {"mapped by NAT-PMP",
       NatPmpRouter({NatPmpAddressAnswer(0, kPublic)}, {NatPmpMappingAnswer(0, kPort, kPort, 7200)})},
      {"mapped by UPnP (no NAT-PMP)", UpnpRouter()},
      {"refused by NAT-PMP", NatPmpRouter({NatPmpAddressAnswer(0, kPublic)}, {NatPmpMappingAnswer(2, kPort, 0, 0)})},
      {"refused by UPnP", upnpRefusing()},
      {"no router (NAT-PMP port closed, no UPnP answer)", FakeGatewayScript()},
      {"silent router (NAT-PMP unanswered, no UPnP answer)", NatPmpRouter({}, {})},
  };
  for (const auto& c : cases) std::printf("%-52s %5lld ms\n", c.what, median(c.script));
  return 0;
}
