/*
 * Wraps an ENet host with a single peer slot as a KDatagramLink. Listen and Connect create the
 * host through open, which caps packet size and waiting data. Service pumps ENet events: it adopts
 * the peer on connect, copies its packets into received_, and clears connected_ on disconnect;
 * Receive pops that queue. Send does nothing until a connect event has set connected_.
 */
#include "engine/KEnetLink.h"

#include <arpa/inet.h>
#include <enet/enet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cstdlib>

namespace {

constexpr size_t kChannels = 1;
// Packets kept between two reads; the rest of a burst is dropped.
constexpr size_t kReceiveQueue = 256;
// The match notices a silent peer itself; ENet's own time-out is only the
// last resort for a peer that stopped acknowledging, long enough for a
// peer that opens its window and loads its match on a busy machine.
constexpr enet_uint32 kPeerTimeoutMs = 30000;

// ENet is set up once per process, on the first link.
bool enetReady() {
  // Initialised once even with several threads; a failed initialisation makes every later call
  // fail too.
  static const bool ready = [] {
    if (enet_initialize() != 0) return false;
    std::atexit(enet_deinitialize);
    return true;
  }();
  return ready;
}

}  // namespace

KEnetLink::KEnetLink() = default;

KEnetLink::~KEnetLink() {
  // Sends a disconnect without waiting for an answer, flushed so it leaves before the host is
  // destroyed.
  if (peer_ && connected_) {
    enet_peer_disconnect_now(peer_, 0);
    enet_host_flush(host_);
  }
  if (host_) enet_host_destroy(host_);
}

bool KEnetLink::open(const void* address, size_t maxPacketBytes) {
  // One peer slot for both kinds of link; with a null address ENet picks the local port itself.
  host_ = enet_host_create(static_cast<const ENetAddress*>(address), 1, kChannels, 0, 0);
  if (!host_) return false;
  // ENet would otherwise take packets of up to 32 MiB from anyone, and hold
  // as much of them waiting.
  host_->maximumPacketSize = maxPacketBytes;
  // With packets of at most 1200 bytes, for instance, up to 307200 bytes may wait.
  host_->maximumWaitingData = kReceiveQueue * maxPacketBytes;
  return true;
}

std::unique_ptr<KEnetLink> KEnetLink::Listen(uint16_t port, size_t maxPacketBytes, std::string& error) {
  if (!enetReady()) {
    error = "The network could not be started.";
    return nullptr;
  }
  ENetAddress address{};
  address.host = ENET_HOST_ANY;
  address.port = port;
  std::unique_ptr<KEnetLink> link(new KEnetLink);
  link->listening_ = true;
  if (!link->open(&address, maxPacketBytes)) {
    error = "UDP port " + std::to_string(port) + " could not be opened (is it in use?).";
    return nullptr;
  }
  return link;
}

std::unique_ptr<KEnetLink> KEnetLink::Connect(const std::string& host, uint16_t port, size_t maxPacketBytes,
                                              std::string& error) {
  if (!enetReady()) {
    error = "The network could not be started.";
    return nullptr;
  }
  ENetAddress address{};
  if (enet_address_set_host(&address, host.c_str()) != 0) {
    error = "The host \"" + host + "\" could not be found.";
    return nullptr;
  }
  address.port = port;
  std::unique_ptr<KEnetLink> link(new KEnetLink);
  if (!link->open(nullptr, maxPacketBytes)) {
    error = "The network could not be started.";
    return nullptr;
  }
  // The peer counts as connected only once Service sees its connect event.
  link->peer_ = enet_host_connect(link->host_, &address, kChannels, 0);
  if (!link->peer_) {
    error = "The connection could not be started.";
    return nullptr;
  }
  return link;
}

bool KEnetLink::ParseAddress(const std::string& text, uint16_t defaultPort, std::string& host, uint16_t& port) {
  // Splits at the last colon: "host:7000" gives host and 7000, and text without a colon is all
  // host with the default port, while "host:" or a port of 0 is refused.
  const size_t colon = text.rfind(':');
  host = text.substr(0, colon);
  port = defaultPort;
  if (colon != std::string::npos) {
    const std::string digits = text.substr(colon + 1);
    // At most five digits keeps strtol far from overflow, and the range check then drops 0 and
    // anything from 65536 to 99999.
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos)
      return false;
    const long value = std::strtol(digits.c_str(), nullptr, 10);
    if (value < 1 || value > 65535) return false;
    port = static_cast<uint16_t>(value);
  }
  return !host.empty();
}

void KEnetLink::Send(const uint8_t* data, size_t size) {
  if (!connected_) return;
  ENetPacket* packet = enet_packet_create(data, size, ENET_PACKET_FLAG_UNSEQUENCED);
  // ENet owns the packet only once sending succeeds; otherwise it is freed here.
  if (packet && enet_peer_send(peer_, 0, packet) != 0) enet_packet_destroy(packet);
}

bool KEnetLink::Receive(std::vector<uint8_t>& packet) {
  if (received_.empty()) return false;
  // Swapping hands over the stored bytes without a copy, and the caller's old buffer leaves with
  // the popped entry.
  packet.swap(received_.front());
  received_.pop_front();
  return true;
}

void KEnetLink::Service(int waitMs) {
  ENetEvent event;
  int wait = waitMs < 0 ? 0 : waitMs;
  while (enet_host_service(host_, &event, static_cast<enet_uint32>(wait)) > 0) {
    // Only the first call waits; later ones just drain what has already arrived, so the wait is
    // spent once per Service.
    wait = 0;
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT:
        // A listening link keeps its first peer; ENet refuses any other.
        if (!peer_ || peer_ == event.peer) {
          peer_ = event.peer;
          connected_ = true;
          enet_peer_timeout(peer_, 0, kPeerTimeoutMs, kPeerTimeoutMs);
        }
        break;
      case ENET_EVENT_TYPE_RECEIVE:
        // Packets from any other peer also count as drops, and every packet is freed after this,
        // copied or not.
        if (event.peer == peer_ && received_.size() < kReceiveQueue)
          received_.emplace_back(event.packet->data, event.packet->data + event.packet->dataLength);
        else
          ++overflowDrops_;
        enet_packet_destroy(event.packet);
        break;
      case ENET_EVENT_TYPE_DISCONNECT:
        // peer_ stays set after a disconnect, so a listening link adopts a new peer only after
        // DropPeer.
        if (event.peer == peer_) connected_ = false;
        break;
      default:
        break;
    }
  }
  enet_host_flush(host_);
}

void KEnetLink::Flush() { enet_host_flush(host_); }

void KEnetLink::DropPeer() {
  if (!listening_ || !peer_) return;
  enet_peer_disconnect_now(peer_, 0);
  peer_ = nullptr;
  connected_ = false;
  // The old peer's queued packets are discarded so the next peer's reader never sees them; a
  // connecting link keeps its peer.
  received_.clear();
}

std::string KEnetLink::PeerAddress() const {
  char text[64] = {};
  if (!peer_ || enet_address_get_host_ip(&peer_->address, text, sizeof text) != 0) return "";
  return text;
}

std::vector<std::string> KEnetLink::LocalAddresses() {
  std::vector<std::string> out;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return out;
  for (const ifaddrs* a = list; a; a = a->ifa_next) {
    if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET) continue;
    // Interfaces that are down, and loopback ones, are skipped.
    if (!(a->ifa_flags & IFF_UP) || (a->ifa_flags & IFF_LOOPBACK)) continue;
    char text[INET_ADDRSTRLEN] = {};
    const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
    if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) out.push_back(text);
  }
  freeifaddrs(list);
  return out;
}
