// Asks the home router to map the port of a UDP socket on ADDRESS, as the
// host of a room does for its ICE socket, and prints the outcome and the
// time the attempt took:
//   portmap_probe ADDRESS
//   mapped: 81.2.3.4:40000 (UPnP) | mapped: none (REASON)
//   took: N ms
// Exit 0 when mapped, 1 when not, 2 for a bad address.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "engine/KPortMapper.h"

namespace {

constexpr int kWaitMs = 2500;

}  // namespace

int main(int argc, char** argv) {
  KIpv4 address{};
  if (argc != 2 || !ParseIpv4(argv[1], address)) {
    std::fprintf(stderr, "usage: portmap_probe ADDRESS\n");
    return 2;
  }
  const int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  std::memcpy(&a.sin_addr, address.data(), 4);
  socklen_t size = sizeof a;
  if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      getsockname(s, reinterpret_cast<sockaddr*>(&a), &size) != 0) {
    std::fprintf(stderr, "portmap_probe: cannot open a UDP socket on %s\n", argv[1]);
    return 2;
  }
  KPeerDescription local;
  KCandidate socketCandidate;
  std::copy(address.begin(), address.end(), socketCandidate.address.begin());
  socketCandidate.port = ntohs(a.sin_port);
  local.candidates.push_back(socketCandidate);
  const auto start = std::chrono::steady_clock::now();
  bool mapped = false;
  {
    KPortMapper mapper;
    mapped = mapper.Map(local, kWaitMs);
    std::printf("mapped: %s%s%s%s\n", mapper.Describe().c_str(), mapped ? " (" : "",
                mapped ? mapper.Mapping().protocol : "", mapped ? ")" : "");
  }
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  std::printf("took: %lld ms\n", static_cast<long long>(took.count()));
  close(s);
  return mapped ? 0 : 1;
}
