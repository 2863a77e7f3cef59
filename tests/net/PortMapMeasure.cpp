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

FakeGatewayScript upnp(const std::string& addAnswer) {
  FakeGatewayScript s;
  s.ssdp = true;
  s.description = IgdDescription("/ctl/IPConn");
  s.soap["GetExternalIPAddress"] =
      SoapAnswer("GetExternalIPAddress", "<NewExternalIPAddress>81.2.3.4</NewExternalIPAddress>");
  s.soap["AddPortMapping"] = addAnswer;
  s.soap["DeletePortMapping"] = SoapAnswer("DeletePortMapping", "");
  return s;
}

FakeGatewayScript natPmp(uint16_t mappingResult, bool silent) {
  FakeGatewayScript s;
  s.natPmp = [=](const Datagram& request) -> std::vector<Datagram> {
    if (silent) return {};
    if (request.size() == 2) return {NatPmpAddressAnswer(0, kPublic)};
    return {NatPmpMappingAnswer(mappingResult, kPort, kPort, mappingResult == 0 ? 7200 : 0)};
  };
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
      {"mapped by NAT-PMP", natPmp(0, false)},
      {"mapped by UPnP (no NAT-PMP)", upnp(SoapAnswer("AddPortMapping", ""))},
      {"refused by NAT-PMP", natPmp(2, false)},
      {"refused by UPnP", upnp(SoapFault(718, "ConflictInMappingEntry"))},
      {"no router (NAT-PMP port closed, no UPnP answer)", FakeGatewayScript()},
      {"silent router (NAT-PMP unanswered, no UPnP answer)", natPmp(0, true)},
  };
  for (const auto& c : cases) std::printf("%-52s %5lld ms\n", c.what, median(c.script));
  return 0;
}
