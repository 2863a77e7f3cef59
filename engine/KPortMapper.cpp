/*
 * Maps one UDP port on the home router so the other side can reach this machine's ICE socket. The
 * constructor starts a worker thread that first looks for a router, by NAT-PMP and then by UPnP.
 * Ask hands the thread the IPv4 host candidates, and it maps the port whose address faces the
 * router. The thread reports through Shared and then renews the lease until told to stop or give
 * up, deleting the mapping before it ends. Map waits for the report up to a limit, and Remove
 * stops and joins the thread. Every shared field moves under one mutex and condition variable.
 */
#include "engine/KPortMapper.h"

#include <arpa/inet.h>
#include <miniupnpc/miniupnpc.h>
#include <miniupnpc/upnpcommands.h>
#include <miniupnpc/upnperrors.h>
#include <natpmp.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Ms = std::chrono::milliseconds;

constexpr int kNatPmpMapMs = 1000;  // the mapping request: three tries
constexpr int kNatPmpRemoveMs = 500;
// Caps the passes of one exchange, so a stream of stray datagrams cannot keep it looping without
// bound before the deadline.
constexpr int kMaxDatagrams = 256;  // read in one exchange, stray ones included
constexpr const char* kDescription = "Vessa";

// Clamped to 0 once the deadline has passed, so poll never receives a negative, endless wait.
int msLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<Ms>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// A router that maps ports on request, found and ready to be asked.
class Gateway {
 public:
  virtual ~Gateway() = default;
  // This machine's address on the router's side.
  const KIpv4& Lan() const { return lan_; }
  // On success, fills the public side of mapping and returns true. On refusal, returns false with
  // a reason. Remove deletes the port of the last successful Add, if any.
  virtual bool Add(uint16_t port, uint32_t leaseSeconds, KPortMapping& mapping, std::string& reason) = 0;
  virtual void Remove() = 0;

 protected:
  KIpv4 lan_{};
};

// --- NAT-PMP -------------------------------------------------------------

// What a NAT-PMP exchange's outcome says, after "the router at ADDRESS ".
const char* natPmpProblem(int code) {
  switch (code) {
    case NATPMP_TRYAGAIN: return "gives no answer";
    case NATPMP_ERR_NOGATEWAYSUPPORT: return "does not speak it";
    case NATPMP_ERR_NOTAUTHORIZED: return "refused: not authorised";
    case NATPMP_ERR_NETWORKFAILURE: return "refused: network failure";
    case NATPMP_ERR_OUTOFRESOURCES: return "refused: out of resources";
    case NATPMP_ERR_UNSUPPORTEDVERSION:
    case NATPMP_ERR_UNSUPPORTEDOPCODE: return "refused: unsupported request";
    case NATPMP_ERR_UNDEFINEDERROR: return "refused";
    default: return "cannot be asked";
  }
}

// An answer fit for libnatpmp's reader to the request `opcode`, whose answer
// has `size` bytes: libnatpmp takes any length, any answer opcode, and reads
// past a short datagram.
bool wellFormedAnswer(const uint8_t* bytes, ssize_t length, uint8_t opcode, ssize_t size) {
  // Example: the public-address request (opcode 0) expects 12 bytes with 128 in the second byte,
  // and the mapping request (opcode 1) expects 16 bytes with 129. A nonzero result in bytes 2 and
  // 3 is a refusal and may be shorter, down to 8 bytes.
  if (length < 8 || length > size || bytes[0] != 0 || bytes[1] != 128 + opcode) return false;
  const bool refusal = bytes[2] != 0 || bytes[3] != 0;
  return length == size || refusal;  // a refusal needs only the result and the epoch
}

class NatPmpGateway : public Gateway {
 public:
  ~NatPmpGateway() override {
    if (open_) closenatpmp(&natpmp_);
  }

  // Null with `reason` when the router does not give a public address.
  static std::unique_ptr<NatPmpGateway> Find(const KPortMapperSettings& s, std::string& reason) {
    std::unique_ptr<NatPmpGateway> g(new NatPmpGateway());
    in_addr forced{};
    // A configured gateway must be a dotted IPv4 address and is passed in network order with the
    // force flag. Without one, libnatpmp finds the gateway itself.
    if (!s.natPmpGateway.empty() && inet_pton(AF_INET, s.natPmpGateway.c_str(), &forced) != 1) {
      reason = "bad gateway address";
      return nullptr;
    }
    const int rc = initnatpmp(&g->natpmp_, s.natPmpGateway.empty() ? 0 : 1, forced.s_addr);
    if (rc != 0) {
      reason = rc == NATPMP_ERR_CANNOTGETGATEWAY ? "no default route" : "cannot reach the router";
      return nullptr;
    }
    g->open_ = true;
    std::memcpy(g->router_.data(), &g->natpmp_.gateway, 4);
    sockaddr_in self{};
    socklen_t size = sizeof self;
    // The socket's local address is taken as this machine's address on the router's side. It later
    // picks which host candidate is mapped.
    if (getsockname(g->natpmp_.s, reinterpret_cast<sockaddr*>(&self), &size) != 0) {
      reason = "cannot reach the router";
      return nullptr;
    }
    std::memcpy(g->lan_.data(), &self.sin_addr, 4);
    natpmpresp_t answer{};
    const int asked = sendpublicaddressrequest(&g->natpmp_);
    // A failed send skips the exchange, and its negative code goes straight to natPmpProblem.
    const int got = asked < 0 ? asked : g->exchange(0, 12, answer, Clock::now() + Ms(s.natPmpMs));
    if (got != 0) {
      reason = g->at() + natPmpProblem(got);
      return nullptr;
    }
    std::memcpy(g->public_.data(), &answer.pnu.publicaddress.addr, 4);
    // A public address that is not public means a mapping here would still leave the port behind
    // another NAT, so this router is not used.
    if (!PublicIpv4(g->public_)) {
      reason = g->at() + "has the address " + Ipv4Text(g->public_) + ", not public (another NAT lies above it)";
      return nullptr;
    }
    return g;
  }

  bool Add(uint16_t port, uint32_t leaseSeconds, KPortMapping& mapping, std::string& reason) override {
    natpmpresp_t answer{};
    const int asked = sendnewportmappingrequest(&natpmp_, NATPMP_PROTOCOL_UDP, port, port, leaseSeconds);
    const int got = asked < 0 ? asked : exchange(1, 16, answer, Clock::now() + Ms(kNatPmpMapMs));
    if (got != 0) {
      reason = "NAT-PMP: " + at() + natPmpProblem(got);
      return false;
    }
    const auto& m = answer.pnu.newportmapping;
    // The answer must be for the port asked about, with a nonzero public port and lifetime. The
    // public port may differ from the private one, and the mapping reports the router's choice.
    if (m.privateport != port || m.mappedpublicport == 0 || m.lifetime == 0) {
      reason = "NAT-PMP: " + at() + "answered with another mapping";
      return false;
    }
    mapping.publicAddress = public_;
    mapping.publicPort = m.mappedpublicport;
    mapping.protocol = "NAT-PMP";
    mappedPort_ = port;
    return true;
  }

  void Remove() override {
    if (mappedPort_ == 0) return;
    natpmpresp_t answer{};
    // A request with public port 0 and lifetime 0 deletes the mapping. Its answer is awaited
    // briefly with the result ignored, and the port is forgotten either way.
    if (sendnewportmappingrequest(&natpmp_, NATPMP_PROTOCOL_UDP, mappedPort_, 0, 0) >= 0)
      exchange(1, 16, answer, Clock::now() + Ms(kNatPmpRemoveMs));
    mappedPort_ = 0;
  }

 private:
  NatPmpGateway() = default;

  std::string at() const { return "the router at " + Ipv4Text(router_) + " "; }

  // The answer to the pending request (libnatpmp resends it on its
  // schedule): 0, a libnatpmp error, or NATPMP_TRYAGAIN at the deadline.
  // Malformed datagrams are dropped before libnatpmp reads them.
  int exchange(uint8_t opcode, ssize_t size, natpmpresp_t& answer, Clock::time_point deadline) {
    for (int i = 0; i < kMaxDatagrams && msLeft(deadline) > 0; ++i) {
      timeval retry{};
      getnatpmprequesttimeout(&natpmp_, &retry);
      // The extra millisecond wakes poll just after libnatpmp's resend time, so the read below
      // finds the request due and resends it.
      const long retryMs = retry.tv_sec * 1000L + retry.tv_usec / 1000 + 1;
      pollfd p{natpmp_.s, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(std::min<long>(retryMs, msLeft(deadline)))) > 0) {
        uint8_t peek[17];
        // MSG_TRUNC reports the datagram's full length without consuming it, so a datagram longer
        // than the 17-byte buffer still fails the size check.
        const ssize_t length = recv(natpmp_.s, peek, sizeof peek, MSG_PEEK | MSG_TRUNC);
        // A refused port at the router means nothing there answers NAT-PMP.
        if (length < 0 && errno == ECONNREFUSED) return NATPMP_ERR_NOGATEWAYSUPPORT;
        if (length < 0 && errno != EAGAIN && errno != EINTR) return NATPMP_ERR_RECVFROM;
        // A malformed datagram is consumed and discarded here, so libnatpmp never parses it.
        if (length >= 0 && !wellFormedAnswer(peek, length, opcode, size)) {
          recv(natpmp_.s, peek, sizeof peek, 0);
          continue;
        }
      }
      // Also reached when poll timed out: libnatpmp then resends if its timer is due and answers
      // NATPMP_TRYAGAIN, which keeps the loop going.
      const int rc = readnatpmpresponseorretry(&natpmp_, &answer);
      if (rc != NATPMP_TRYAGAIN) return rc;
    }
    return NATPMP_TRYAGAIN;
  }

  natpmp_t natpmp_{};
  bool open_ = false;
  KIpv4 router_{};
  KIpv4 public_{};
  uint16_t mappedPort_ = 0;
};

// --- UPnP IGD ------------------------------------------------------------

// The numeric IPv4 host of an http URL, empty for anything else.
std::string urlHost(const char* url) {
  constexpr const char* kScheme = "http://";
  // Example: an http URL with a numeric host followed by ":" or "/" gives that host. A host name,
  // another scheme or a null URL gives empty, which open rejects.
  if (url == nullptr || std::strncmp(url, kScheme, std::strlen(kScheme)) != 0) return "";
  const char* host = url + std::strlen(kScheme);
  const std::string h(host, std::strcspn(host, ":/"));
  KIpv4 a;
  return ParseIpv4(h, a) ? h : "";
}

// Whether the search's multicast group has a route (miniupnpc would only
// complain on stderr and wait out its second otherwise).
bool searchRouted() {
  const int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in group{};
  group.sin_family = AF_INET;
  group.sin_port = htons(1900);
  inet_pton(AF_INET, "239.255.255.250", &group.sin_addr);
  // Connecting a UDP socket sends nothing, but fails when no route leads to the group.
  const bool routed = s >= 0 && connect(s, reinterpret_cast<sockaddr*>(&group), sizeof group) == 0;
  if (s >= 0) close(s);
  return routed;
}

std::string upnpError(int code) {
  const char* text = strupnperror(code);
  return std::to_string(code) + (text != nullptr ? std::string(" ") + text : "");
}

class UpnpGateway : public Gateway {
 public:
  ~UpnpGateway() override {
    if (urlsSet_) FreeUPNPUrls(&urls_);
  }

  // Null with `reason` when no router on the home's side answers usably.
  static std::unique_ptr<UpnpGateway> Find(const KPortMapperSettings& s, std::string& reason) {
    const char* const types[] = {"urn:schemas-upnp-org:device:InternetGatewayDevice:1",
                                 "urn:schemas-upnp-org:device:InternetGatewayDevice:2", nullptr};
    if (!searchRouted()) {
      reason = "no network to search";
      return nullptr;
    }
    int error = 0;
    std::unique_ptr<UPNPDev, void (*)(UPNPDev*)> devices(
        upnpDiscoverDevices(types, s.searchMs, nullptr, nullptr, 0, 0, 2, &error, 1), freeUPNPDevlist);
    reason = "no router answered";
    // Devices are tried in answer order, and the first that opens fully is used. reason keeps the
    // failure of the last device tried.
    for (UPNPDev* d = devices.get(); d != nullptr; d = d->pNext) {
      std::unique_ptr<UpnpGateway> g(new UpnpGateway());
      if (g->open(*d, reason)) return g;
    }
    return nullptr;
  }

  bool Add(uint16_t port, uint32_t leaseSeconds, KPortMapping& mapping, std::string& reason) override {
    port_ = std::to_string(port);
    const std::string lan = Ipv4Text(lan_);
    int rc = UPNP_AddPortMapping(urls_.controlURL, data_.first.servicetype, port_.c_str(), port_.c_str(), lan.c_str(),
                                 kDescription, "UDP", nullptr, std::to_string(leaseSeconds).c_str());
    // A router answering 725 is asked again with lease 0, which UPnP takes as no expiry. Every
    // renewal repeats both tries.
    if (rc == 725)  // OnlyPermanentLeasesSupported
      rc = UPNP_AddPortMapping(urls_.controlURL, data_.first.servicetype, port_.c_str(), port_.c_str(), lan.c_str(),
                               kDescription, "UDP", nullptr, "0");
    if (rc != UPNPCOMMAND_SUCCESS) {
      reason = "UPnP: " + at() + "refused the mapping (" + upnpError(rc) + ")";
      port_.clear();
      return false;
    }
    mapping.publicAddress = public_;
    // The external port asked for equals the internal one, so the public port is the local port.
    mapping.publicPort = port;
    mapping.protocol = "UPnP";
    return true;
  }

  void Remove() override {
    // port_ stays set only after a successful Add, so Remove without one deletes nothing.
    if (!port_.empty())
      UPNP_DeletePortMapping(urls_.controlURL, data_.first.servicetype, port_.c_str(), "UDP", nullptr);
    port_.clear();
  }

 private:
  UpnpGateway() = default;

  std::string at() const { return "the router at " + host_ + " "; }

  // The device's description, its WAN connection service and public
  // address; each URL must stay on the home's side, at the device that
  // answered, so an answer cannot send the game's requests elsewhere.
  bool open(const UPNPDev& device, std::string& reason) {
    host_ = urlHost(device.descURL);
    KIpv4 host;
    // The description URL's host must be numeric and not public, and the control URL must later
    // share it.
    if (host_.empty() || !ParseIpv4(host_, host) || PublicIpv4(host)) {
      reason = "a device answered from outside the home network";
      return false;
    }
    char lan[64] = "";
    // lan receives this machine's address toward the device. The URL structures need freeing only
    // when this call returned 1, which urlsSet_ records for the destructor.
    urlsSet_ = UPNP_GetIGDFromUrl(device.descURL, &urls_, &data_, lan, sizeof lan) == 1;
    if (!urlsSet_ || data_.first.servicetype[0] == '\0' || urls_.controlURL == nullptr) {
      reason = at() + "describes no internet connection";
      return false;
    }
    if (urlHost(urls_.controlURL) != host_) {
      reason = at() + "points its control elsewhere";
      return false;
    }
    if (!ParseIpv4(lan, lan_)) {
      reason = at() + "is reached from no IPv4 address";
      return false;
    }
    char external[16] = "";
    const int rc = UPNP_GetExternalIPAddress(urls_.controlURL, data_.first.servicetype, external);
    if (rc != UPNPCOMMAND_SUCCESS) {
      reason = at() + "does not tell its public address (" + upnpError(rc) + ")";
      return false;
    }
    if (external[0] == '\0') {
      reason = at() + "gives no public address";
      return false;
    }
    if (!ParseIpv4(external, public_)) {
      reason = at() + "gives no valid public address";
      return false;
    }
    if (!PublicIpv4(public_)) {
      reason = at() + "has the address " + Ipv4Text(public_) + ", not public (another NAT lies above it)";
      return false;
    }
    return true;
  }

  UPNPUrls urls_{};
  IGDdatas data_{};
  bool urlsSet_ = false;
  std::string host_;
  KIpv4 public_{};
  std::string port_;  // the external port mapped, empty for none
};

// NAT-PMP first, UPnP when it gives nothing; null with both reasons.
std::unique_ptr<Gateway> findGateway(const KPortMapperSettings& s, std::string& reason) {
  // Each finder writes its own reason, so a total failure reports both, UPnP first.
  std::string natPmp, upnp;
  if (std::unique_ptr<Gateway> g = NatPmpGateway::Find(s, natPmp)) return g;
  if (std::unique_ptr<Gateway> g = UpnpGateway::Find(s, upnp)) return g;
  reason = "UPnP: " + upnp + "; NAT-PMP: " + natPmp;
  return nullptr;
}

}  // namespace

// What the caller and the mapper's thread share.
struct KPortMapper::Shared {
  std::mutex mutex;
  std::condition_variable changed;
  KPortMapperSettings settings;
  // From the caller.
  bool asked = false;
  // Filled once by Ask, with the address and port of each IPv4 host candidate.
  std::vector<std::pair<KIpv4, uint16_t>> hosts;  // IPv4 host candidates
  // Set by Map when its wait runs out. The thread then reports no mapping and removes any mapping
  // it made.
  bool gaveUp = false;
  bool stop = false;
  // From the thread.
  bool done = false;
  bool mapped = false;
  KPortMapping mapping;
  std::string reason;
};

namespace {

void runMapper(KPortMapper::Shared& s) {
  // A router that drops the connection under miniupnpc's send must not end
  // the game: the SIGPIPE stays blocked on this thread.
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  // The block covers only this thread, so the rest of the process handles SIGPIPE as before.
  pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
  std::string reason;
  // Discovery runs without the lock, so Ask, Answered and Map can take it meanwhile.
  std::unique_ptr<Gateway> gateway = findGateway(s.settings, reason);
  std::unique_lock<std::mutex> lock(s.mutex);
  auto finish = [&](bool mapped, const std::string& why) {
    s.done = true;
    s.mapped = mapped;
    s.reason = why;
    s.changed.notify_all();
  };
  if (!gateway) return finish(false, reason);
  // Nothing is mapped until Ask has supplied the candidates. A stop here ends the thread without a
  // report, and the unused gateway is destroyed with it.
  s.changed.wait(lock, [&] { return s.asked || s.stop; });
  if (s.stop) return;
  uint16_t port = 0;
  // The candidate on the router-facing address picks the port. With several on that address, the
  // last one wins.
  for (const auto& h : s.hosts)
    if (h.first == gateway->Lan()) port = h.second;
  if (port == 0)
    return finish(false, "no ICE socket on " + Ipv4Text(gateway->Lan()) + ", the address facing the router");
  const uint32_t lease = s.settings.leaseSeconds;
  // The lock is dropped while the router answers, so Map's timed wait can run out and set gaveUp
  // meanwhile.
  lock.unlock();
  KPortMapping mapping;
  mapping.localAddress = gateway->Lan();
  mapping.localPort = port;
  const bool mapped = gateway->Add(port, lease, mapping, reason);
  lock.lock();
  s.mapping = mapping;
  // A mapping made after Map gave up is reported as not mapped. gaveUp also ends the renewal loop
  // at once, so that mapping is removed straight away.
  finish(mapped && !s.gaveUp, reason);
  // A match may outlast the lease: asking again for the same port renews it.
  // A router that stops granting it keeps the old lease until it runs out.
  const auto renewal = std::chrono::seconds(std::max<uint32_t>(lease / 2, 1));
  // Example: a lease of 3600 seconds renews every 1800, and a lease of 0 or 1 renews every second.
  // wait_for returns false only on a timeout with neither flag set, which triggers one renewal
  // whose failure is ignored.
  while (mapped && !s.changed.wait_for(lock, renewal, [&] { return s.stop || s.gaveUp; })) {
    lock.unlock();
    KPortMapping renewed = mapping;
    std::string ignored;
    gateway->Add(port, lease, renewed, ignored);
    lock.lock();
  }
  lock.unlock();
  // Removal runs without the lock, and Remove's join waits for it to finish.
  gateway->Remove();
}

}  // namespace

KPortMapper::KPortMapper(const KPortMapperSettings& settings) : shared_(new Shared()) {
  shared_->settings = settings;
  // The thread begins looking for a router at once. It uses *shared_ by reference, and the
  // destructor's join keeps shared_ alive until the thread ends.
  worker_ = std::thread(runMapper, std::ref(*shared_));
}

KPortMapper::~KPortMapper() { Remove(); }

void KPortMapper::Ask(const KPeerDescription& local) {
  // Only the first call counts, so the mapped port comes from the first description given.
  if (asked_) return;
  asked_ = true;
  std::lock_guard<std::mutex> lock(shared_->mutex);
  for (const KCandidate& c : local.candidates) {
    // Only IPv4 host candidates can match the router-facing address. Their first four address
    // bytes are the IPv4 address.
    if (c.kind != KCandidateKind::host || c.ipv6) continue;
    KIpv4 a;
    std::copy(c.address.begin(), c.address.begin() + 4, a.begin());
    shared_->hosts.emplace_back(a, c.port);
  }
  shared_->asked = true;
  shared_->changed.notify_all();
}

bool KPortMapper::Answered() const {
  if (resolved_) return true;
  std::lock_guard<std::mutex> lock(shared_->mutex);
  return shared_->done;
}

bool KPortMapper::Map(const KPeerDescription& local, int waitMs) {
  Ask(local);
  // Map resolves once, and later calls repeat its first result without waiting.
  if (resolved_) return mapped_;
  resolved_ = true;
  std::unique_lock<std::mutex> lock(shared_->mutex);
  // On timeout the thread is told to give up, so a mapping that arrives late is withdrawn rather
  // than left on the router.
  if (!shared_->changed.wait_for(lock, Ms(waitMs), [this] { return shared_->done; })) {
    shared_->gaveUp = true;
    shared_->changed.notify_all();
    reason_ = "the router did not answer within " + std::to_string(waitMs) + " ms";
    return false;
  }
  mapped_ = shared_->mapped;
  if (mapped_) mapping_ = shared_->mapping;
  reason_ = shared_->reason;
  return mapped_;
}

std::string KPortMapper::Describe() const {
  if (mapped_) return Ipv4Text(mapping_.publicAddress) + ":" + std::to_string(mapping_.publicPort);
  // Example: before Ask it reads "none (not asked)", and after Ask but before Map, "none (no
  // answer yet)".
  return "none (" + (resolved_ ? reason_ : std::string(asked_ ? "no answer yet" : "not asked")) + ")";
}

void KPortMapper::Remove() {
  // A second call, such as the destructor's after an explicit Remove, finds the thread already
  // joined and does nothing.
  if (!worker_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->stop = true;
  }
  shared_->changed.notify_all();
  // join can wait out a router search still under way, since the thread checks stop only after
  // finding a gateway. It also waits for the mapping's removal.
  worker_.join();
  // A mapping that existed now reads as removed in Describe.
  if (mapped_) reason_ = "removed";
  mapped_ = false;
}
