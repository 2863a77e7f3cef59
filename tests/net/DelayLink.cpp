// A slow, lossy link inside a router: the packets that an iptables NFQUEUE
// rule hands over (whatever their addresses and ports) are held for a set
// delay give or take a jitter, and a seeded share of them is dropped; the
// kernel forwards the rest as the verdicts come, in order of due time.
// Prints "ready" once the queue is bound, and a summary when it ends: after
// MAX_SECONDS, or on SIGINT, SIGTERM or SIGHUP, passing what it still holds.
//
//   delay_link --queue N --delay MS [--jitter MS] [--loss PERCENT] [--seed S]
//              [--max-held N] [--max-seconds S]

// The netinet headers go before the kernel's, which leave out what they
// already define.
#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>

#include <libmnl/libmnl.h>
#include <linux/netfilter.h>
#include <linux/netfilter/nfnetlink_queue.h>
#include <libnetfilter_queue/libnetfilter_queue.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/net/DelayQueue.h"

namespace {

volatile sig_atomic_t stopSignal = 0;

void onSignal(int signal) { stopSignal = signal; }

int64_t nowUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

struct Options {
  uint32_t queue = 0;
  LinkShape shape;
  int64_t maxSeconds = 900;
};

// Reads a number in [low, high]; the whole text must be the number.
bool readNumber(const char* text, double low, double high, double* out) {
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(text, &end);
  if (errno != 0 || end == text || *end != '\0' || !std::isfinite(value) || value < low || value > high) return false;
  *out = value;
  return true;
}

bool readOptions(int argc, char** argv, Options* o) {
  bool haveQueue = false, haveDelay = false;
  for (int i = 1; i < argc; i += 2) {
    if (i + 1 >= argc) return false;
    const std::string name = argv[i];
    double v = 0;
    const auto whole = [&](double high) { return readNumber(argv[i + 1], 0, high, &v) && v == std::floor(v); };
    if (name == "--queue" && whole(65535)) {
      o->queue = static_cast<uint32_t>(v);
      haveQueue = true;
    } else if (name == "--delay" && readNumber(argv[i + 1], 0, 10000, &v)) {
      o->shape.delayUs = std::llround(v * 1000);
      haveDelay = true;
    } else if (name == "--jitter" && readNumber(argv[i + 1], 0, 10000, &v)) {
      o->shape.jitterUs = std::llround(v * 1000);
    } else if (name == "--loss" && readNumber(argv[i + 1], 0, 100, &v)) {
      o->shape.lossPpm = static_cast<uint32_t>(std::llround(v * 10000));
    } else if (name == "--seed" && whole(4294967295.0)) {
      o->shape.seed = static_cast<uint32_t>(v);
    } else if (name == "--max-held" && whole(65536) && v >= 1) {
      o->shape.maxHeld = static_cast<size_t>(v);
    } else if (name == "--max-seconds" && whole(86400) && v >= 1) {
      o->maxSeconds = static_cast<int64_t>(v);
    } else {
      return false;
    }
  }
  return haveQueue && haveDelay;
}

struct SocketCloser {
  void operator()(mnl_socket* s) const { mnl_socket_close(s); }
};
using NetlinkSocket = std::unique_ptr<mnl_socket, SocketCloser>;

// The queue's end of the netlink conversation.
class QueueSocket {
 public:
  explicit QueueSocket(uint32_t queue)
      : queue_(queue), buffer_(MNL_SOCKET_BUFFER_SIZE), verdictBuffer_(MNL_SOCKET_BUFFER_SIZE) {}

  bool open(uint32_t maxLength) {
    socket_.reset(mnl_socket_open(NETLINK_NETFILTER));
    if (!socket_ || mnl_socket_bind(socket_.get(), 0, MNL_SOCKET_AUTOPID) < 0) return false;
    portId_ = mnl_socket_get_portid(socket_.get());
    // A burst the kernel could not hand over is counted by it, not an error here.
    int on = 1;
    mnl_socket_setsockopt(socket_.get(), NETLINK_NO_ENOBUFS, &on, sizeof on);
    const int fd = mnl_socket_get_fd(socket_.get());
    if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK) != 0) return false;

    nlmsghdr* bind = nfq_nlmsg_put(buffer_.data(), NFQNL_MSG_CONFIG, queue_);
    nfq_nlmsg_cfg_put_cmd(bind, AF_INET, NFQNL_CFG_CMD_BIND);
    if (!send(bind)) return false;
    // Only the packets' ids are needed, never their bytes.
    nlmsghdr* params = nfq_nlmsg_put(buffer_.data(), NFQNL_MSG_CONFIG, queue_);
    nfq_nlmsg_cfg_put_params(params, NFQNL_COPY_META, 0);
    nfq_nlmsg_cfg_put_qmaxlen(params, maxLength);
    return send(params);
  }

  int fd() const { return mnl_socket_get_fd(socket_.get()); }

  // Hands the packets waiting on the socket to onPacket(id): a bounded
  // batch, so that a flood cannot hold back the packets that are due.
  template <typename F>
  void readPackets(F onPacket) {
    for (int batch = 0; batch < 64; ++batch) {
      const ssize_t n = mnl_socket_recvfrom(socket_.get(), buffer_.data(), buffer_.size());
      if (n <= 0) return;
      mnl_cb_run(buffer_.data(), static_cast<size_t>(n), 0, portId_, &QueueSocket::onMessage<F>, &onPacket);
    }
  }

  bool verdict(uint32_t id, int verdict) {
    nlmsghdr* message = nfq_nlmsg_put(verdictBuffer_.data(), NFQNL_MSG_VERDICT, queue_);
    nfq_nlmsg_verdict_put(message, static_cast<int>(id), verdict);
    return send(message);
  }

 private:
  template <typename F>
  static int onMessage(const nlmsghdr* message, void* data) {
    nlattr* attributes[NFQA_MAX + 1] = {};
    if (nfq_nlmsg_parse(message, attributes) < 0 || !attributes[NFQA_PACKET_HDR]) return MNL_CB_OK;
    const auto* header = static_cast<const nfqnl_msg_packet_hdr*>(mnl_attr_get_payload(attributes[NFQA_PACKET_HDR]));
    (*static_cast<F*>(data))(ntohl(header->packet_id));
    return MNL_CB_OK;
  }

  bool send(const nlmsghdr* message) { return mnl_socket_sendto(socket_.get(), message, message->nlmsg_len) >= 0; }

  uint32_t queue_;
  uint32_t portId_ = 0;
  NetlinkSocket socket_;
  std::vector<char> buffer_;         // what arrives, and the configuration sent
  std::vector<char> verdictBuffer_;  // verdicts are sent while buffer_ is read
};

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!readOptions(argc, argv, &options)) {
    std::fprintf(stderr,
                 "usage: delay_link --queue N --delay MS [--jitter MS] [--loss PERCENT] [--seed S] [--max-held N]"
                 " [--max-seconds S]\n");
    return 2;
  }
  // The signals arrive only while the loop waits, so none is lost between
  // a look at the flag and the wait.
  sigset_t quitSignals, waitMask;
  sigemptyset(&quitSignals);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) {
    sigaddset(&quitSignals, s);
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigaction(s, &action, nullptr);
  }
  sigprocmask(SIG_BLOCK, &quitSignals, &waitMask);
  sigdelset(&waitMask, SIGINT);
  sigdelset(&waitMask, SIGTERM);
  sigdelset(&waitMask, SIGHUP);

  QueueSocket queue(options.queue);
  // The kernel keeps a little more than the link holds, so the link's own
  // bound is the one that refuses.
  if (!queue.open(static_cast<uint32_t>(options.shape.maxHeld + 64))) {
    std::fprintf(stderr, "delay_link: cannot bind queue %u: %s\n", options.queue, std::strerror(errno));
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);

  DelayQueue link(options.shape);
  uint64_t passed = 0;
  bool failed = false;
  const auto decide = [&](uint32_t id, int verdict) {
    if (!queue.verdict(id, verdict)) failed = true;
    if (verdict == NF_ACCEPT) ++passed;
  };
  const int64_t end = nowUs() + options.maxSeconds * 1000000;
  while (stopSignal == 0 && !failed && nowUs() < end) {
    const int64_t now = nowUs();
    const int64_t wake = link.held() > 0 ? std::min(link.nextDue(), end) : end;
    const int64_t waitUs = std::max<int64_t>(0, std::min<int64_t>(wake - now, 100000));
    const timespec wait{static_cast<time_t>(waitUs / 1000000), static_cast<long>(waitUs % 1000000 * 1000)};
    pollfd socketIn{queue.fd(), POLLIN, 0};
    if (ppoll(&socketIn, 1, &wait, &waitMask) > 0) {
      queue.readPackets([&](uint32_t id) {
        if (link.arrive(id, nowUs()) != DelayQueue::Fate::held) decide(id, NF_DROP);
      });
    }
    uint32_t id = 0;
    while (link.popDue(nowUs(), &id)) decide(id, NF_ACCEPT);
  }
  // What is still held goes on at once rather than being lost with the queue.
  uint32_t id = 0;
  while (link.popDue(INT64_MAX, &id)) decide(id, NF_ACCEPT);

  const double lostPercent = link.arrived() ? 100.0 * link.lost() / link.arrived() : 0.0;
  std::printf("delay_link: %llu packets, %llu passed, %llu lost (%.2f%%), %llu refused, at most %zu held; %s\n",
              static_cast<unsigned long long>(link.arrived()), static_cast<unsigned long long>(passed),
              static_cast<unsigned long long>(link.lost()), lostPercent,
              static_cast<unsigned long long>(link.refused()), link.mostHeld(),
              failed ? "a verdict failed" : stopSignal != 0 ? "stopped by a signal" : "time is up");
  return failed ? 1 : 0;
}
