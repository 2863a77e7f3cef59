// A UDP relay for the online loopback test: the joiner talks to the relay's
// port, the relay to the host's, and every packet each way is held back a
// fixed time and a share of them lost. Ends by itself after the given time
// or once both sides have been quiet for QUIET_SECONDS (2 unless given; real
// games are quiet while they load their match).
//
//   udp_relay LISTEN_PORT HOST_PORT DELAY_MS LOSS_PERCENT SEED MAX_SECONDS [QUIET_SECONDS]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <vector>

#include "engine/KMemoryLink.h"

namespace {

using Clock = std::chrono::steady_clock;

int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

struct Held {
  int64_t due;
  bool toHost;
  std::vector<uint8_t> bytes;
};

sockaddr_in loopback(uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7 && argc != 8) {
    std::fprintf(stderr, "usage: udp_relay LISTEN_PORT HOST_PORT DELAY_MS LOSS_PERCENT SEED MAX_SECONDS [QUIET_SECONDS]\n");
    return 2;
  }
  const uint16_t listenPort = static_cast<uint16_t>(std::atoi(argv[1]));
  const sockaddr_in host = loopback(static_cast<uint16_t>(std::atoi(argv[2])));
  const int delayMs = std::atoi(argv[3]);
  const int lossPercent = std::atoi(argv[4]);
  const uint32_t seed = static_cast<uint32_t>(std::atoi(argv[5]));
  const int64_t endMs = nowMs() + 1000 * static_cast<int64_t>(std::atoi(argv[6]));
  const int64_t quietMs = argc == 8 ? 1000 * static_cast<int64_t>(std::atoi(argv[7])) : 2000;

  // One socket faces the joiner, one the host.
  const int front = socket(AF_INET, SOCK_DGRAM, 0);
  const int back = socket(AF_INET, SOCK_DGRAM, 0);
  const sockaddr_in bindAddress = loopback(listenPort);
  if (front < 0 || back < 0 || bind(front, reinterpret_cast<const sockaddr*>(&bindAddress), sizeof bindAddress) != 0) {
    std::perror("udp_relay");
    return 1;
  }
  sockaddr_in joiner{};
  bool joinerKnown = false;
  std::deque<Held> held;
  uint64_t count = 0;
  uint64_t lost = 0;
  int64_t lastTraffic = nowMs();
  std::vector<uint8_t> buffer(65536);
  while (nowMs() < endMs && !(joinerKnown && nowMs() - lastTraffic > quietMs)) {
    pollfd fds[2] = {{front, POLLIN, 0}, {back, POLLIN, 0}};
    const int64_t wait = held.empty() ? 50 : std::max<int64_t>(0, held.front().due - nowMs());
    poll(fds, 2, static_cast<int>(std::min<int64_t>(wait, 50)));
    for (int i = 0; i < 2; ++i) {
      if (!(fds[i].revents & POLLIN)) continue;
      sockaddr_in from{};
      socklen_t fromLength = sizeof from;
      const ssize_t n = recvfrom(fds[i].fd, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from),
                                 &fromLength);
      if (n < 0) continue;
      if (i == 0) {
        joiner = from;
        joinerKnown = true;
      }
      lastTraffic = nowMs();
      if (static_cast<int>(KMemoryNet::Mix(seed, count++, 1) % 100) < lossPercent) {
        ++lost;
        continue;
      }
      held.push_back({nowMs() + delayMs, i == 0, std::vector<uint8_t>(buffer.begin(), buffer.begin() + n)});
    }
    while (!held.empty() && held.front().due <= nowMs()) {
      const Held& h = held.front();
      if (h.toHost)
        sendto(back, h.bytes.data(), h.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&host), sizeof host);
      else if (joinerKnown)
        sendto(front, h.bytes.data(), h.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&joiner), sizeof joiner);
      held.pop_front();
    }
  }
  std::printf("relay: %llu packets, %llu lost\n", static_cast<unsigned long long>(count),
              static_cast<unsigned long long>(lost));
  close(front);
  close(back);
  return 0;
}
