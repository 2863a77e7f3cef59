/*
 * Runs one libnice agent inside a GLib main context of its own, so that the agent's timers, checks
 * and signals only run when Service iterates that context. Create sets up the agent (STUN or TURN
 * server, signal hooks, one UDP stream) and starts gathering. The KIceCallbacks handlers turn the
 * agent's signals into the link's state: local candidates, the gathered, connected and failed
 * flags, the path kind and a queue of received packets. SetRemote hands the peer's credentials and
 * candidates to the agent, which starts the checks. Receive pops the queue that Service fills, and
 * the destructor closes the agent with a bounded wait.
 */
#include "engine/KIceLink.h"

#include <agent.h>
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>

#include <algorithm>
#include <cstring>

namespace {

// The single component of the single stream; libnice numbers components from 1.
constexpr unsigned kComponent = 1;
// Once this many packets wait unread, later arrivals are dropped until Receive drains the queue.
constexpr size_t kMaxReceiveQueue = 256;

// Server- and peer-reflexive both become reflexive; an unknown type falls back to host.
KCandidateKind kindOf(NiceCandidateType type) {
  switch (type) {
    case NICE_CANDIDATE_TYPE_HOST: return KCandidateKind::host;
    case NICE_CANDIDATE_TYPE_SERVER_REFLEXIVE:
    case NICE_CANDIDATE_TYPE_PEER_REFLEXIVE: return KCandidateKind::reflexive;
    case NICE_CANDIDATE_TYPE_RELAYED: return KCandidateKind::relayed;
  }
  return KCandidateKind::host;
}

// mapped has no libnice type, so it goes in as server reflexive; remoteMapped_ keeps such
// candidates apart for choosePath.
NiceCandidateType niceTypeOf(KCandidateKind kind) {
  switch (kind) {
    case KCandidateKind::host: return NICE_CANDIDATE_TYPE_HOST;
    case KCandidateKind::mapped:
    case KCandidateKind::reflexive: return NICE_CANDIDATE_TYPE_SERVER_REFLEXIVE;
    case KCandidateKind::relayed: return NICE_CANDIDATE_TYPE_RELAYED;
  }
  return NICE_CANDIDATE_TYPE_HOST;
}

// Only UDP candidates with an IPv4 or IPv6 address and a non-zero port convert; the address bytes
// are copied raw, in network order.
bool toCandidate(const NiceCandidate& n, KCandidate& c) {
  if (n.transport != NICE_CANDIDATE_TRANSPORT_UDP) return false;
  sockaddr_storage s{};
  nice_address_copy_to_sockaddr(&n.addr, reinterpret_cast<sockaddr*>(&s));
  // Reset first, so no field of an earlier candidate (an ipv6 flag, say) survives into this one.
  c = KCandidate();
  c.kind = kindOf(n.type);
  if (s.ss_family == AF_INET) {
    const auto* in = reinterpret_cast<const sockaddr_in*>(&s);
    std::memcpy(c.address.data(), &in->sin_addr, 4);
  } else if (s.ss_family == AF_INET6) {
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&s);
    c.ipv6 = true;
    std::memcpy(c.address.data(), &in6->sin6_addr, 16);
  } else {
    return false;
  }
  c.port = static_cast<uint16_t>(nice_address_get_port(&n.addr));
  c.priority = n.priority;
  c.foundation = n.foundation;
  return c.port != 0;
}

// The numeric address of a server's name, empty when it does not resolve.
std::string numericAddress(const std::string& name) {
  addrinfo hints{};
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  // Only the first result is used; with no family in the hints it may be IPv4 or IPv6.
  if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return "";
  char text[NI_MAXHOST] = "";
  // The server settings below are given this numeric text, not the name.
  const int rc = getnameinfo(found->ai_addr, found->ai_addrlen, text, sizeof text, nullptr, 0, NI_NUMERICHOST);
  freeaddrinfo(found);
  return rc == 0 ? text : "";
}

}  // namespace

// libnice calls these from inside the link's own main context, in Service.
struct KIceCallbacks {
  // Candidates are collected before the flag is set, so whenever Gathered() is true Local()
  // already holds them.
  static void gatheringDone(NiceAgent*, guint, gpointer self) {
    auto* link = static_cast<KIceLink*>(self);
    link->collectLocal();
    link->gathered_ = true;
  }
  static void stateChanged(NiceAgent*, guint, guint, guint state, gpointer self) {
    auto* link = static_cast<KIceLink*>(self);
    // Connected: a pair is chosen and carries data; ready: every other
    // check has ended too.
    if (state == NICE_COMPONENT_STATE_CONNECTED || state == NICE_COMPONENT_STATE_READY) {
      link->connected_ = true;
      link->choosePath();
    } else if (state == NICE_COMPONENT_STATE_FAILED) {
      // Clearing connected_ makes Send drop every packet from here on.
      link->connected_ = false;
      link->failed_ = true;
    }
  }
  // A new pair can be chosen after the connected state, so the path is worked out again.
  static void pairSelected(NiceAgent*, guint, guint, NiceCandidate*, NiceCandidate*, gpointer self) {
    static_cast<KIceLink*>(self)->choosePath();
  }
  static void received(NiceAgent*, guint, guint, guint size, gchar* data, gpointer self) {
    auto* link = static_cast<KIceLink*>(self);
    // Empty packets, packets over the size limit and any packet arriving while 256 wait are
    // dropped without a word.
    if (size == 0 || size > link->maxPacketBytes_ || link->received_.size() >= kMaxReceiveQueue) return;
    const auto* bytes = reinterpret_cast<const uint8_t*>(data);
    link->received_.emplace_back(bytes, bytes + size);
  }
};

KIceLink::KIceLink(size_t maxPacketBytes) : maxPacketBytes_(maxPacketBytes) {}

// Callbacks write to stack flags, so every wait below stays inside this function until they are
// done with.
KIceLink::~KIceLink() {
  if (agent_ != nullptr) {
    // Give the relay its allocation back (a bounded wait), or it would
    // count against the user until it expires.
    bool closed = false;
    // The close callback sets a flag on the stack; the loop runs at most 2000 rounds and sleeps 1
    // ms whenever the context had nothing to do, so an idle wait ends after about 2 seconds.
    nice_agent_close_async(
        agent_, [](GObject*, GAsyncResult*, gpointer flag) { *static_cast<bool*>(flag) = true; }, &closed);
    for (int i = 0; i < 2000 && !closed; ++i)
      if (!g_main_context_iteration(context_, FALSE)) g_usleep(1000);
    if (stream_ != 0) nice_agent_remove_stream(agent_, stream_);
    g_object_unref(agent_);
  }
  if (context_ != nullptr) {
    // Let the agent's last sources finish before the context goes.
    while (g_main_context_iteration(context_, FALSE)) {
    }
    g_main_context_unref(context_);
  }
}

// Each failure returns null with error set; the partly built link goes with the unique_ptr, whose
// destructor releases the agent and context made so far.
std::unique_ptr<KIceLink> KIceLink::Create(const KIceServers& servers, bool controlling, size_t maxPacketBytes,
                                           std::string& error) {
  std::unique_ptr<KIceLink> link(new KIceLink(maxPacketBytes));
  link->context_ = g_main_context_new();
  link->agent_ = nice_agent_new_full(link->context_, NICE_COMPATIBILITY_RFC5245,
                                      NICE_AGENT_OPTION_REGULAR_NOMINATION);
  if (link->agent_ == nullptr) {
    error = "cannot start ICE";
    return nullptr;
  }
  NiceAgent* a = link->agent_;
  // UPnP and TCP candidates are turned off, leaving UDP only, the one transport toCandidate
  // accepts.
  g_object_set(a, "controlling-mode", controlling ? TRUE : FALSE, "upnp", FALSE, "ice-tcp", FALSE, nullptr);
  std::string server;
  if (!servers.host.empty()) {
    server = numericAddress(servers.host);
    if (server.empty()) {
      error = "cannot find the relay server " + servers.host;
      return nullptr;
    }
    // With a relay, its allocation answer gives the reflexive address too;
    // a separate STUN request to the same server on the same socket would
    // be taken for relay traffic and time out.
    if (servers.relayUser.empty())
      g_object_set(a, "stun-server", server.c_str(), "stun-server-port", static_cast<guint>(servers.port), nullptr);
  }
  g_signal_connect(a, "candidate-gathering-done", G_CALLBACK(KIceCallbacks::gatheringDone), link.get());
  g_signal_connect(a, "component-state-changed", G_CALLBACK(KIceCallbacks::stateChanged), link.get());
  g_signal_connect(a, "new-selected-pair-full", G_CALLBACK(KIceCallbacks::pairSelected), link.get());
  link->stream_ = nice_agent_add_stream(a, 1);
  if (link->stream_ == 0) {
    error = "cannot start ICE";
    return nullptr;
  }
  // A TURN relay is used only when both a server and a relay user are given; otherwise the server
  // serves STUN alone.
  if (!server.empty() && !servers.relayUser.empty() &&
      !nice_agent_set_relay_info(a, link->stream_, kComponent, server.c_str(), servers.port,
                                 servers.relayUser.c_str(), servers.relayPassword.c_str(), NICE_RELAY_TYPE_TURN_UDP)) {
    error = "the relay's address is refused";
    return nullptr;
  }
  // Arriving packets are delivered to KIceCallbacks::received, run inside this link's context.
  nice_agent_attach_recv(a, link->stream_, kComponent, link->context_, KIceCallbacks::received, link.get());
  if (!nice_agent_gather_candidates(a, link->stream_)) {
    error = "cannot gather candidates";
    return nullptr;
  }
  gchar* user = nullptr;
  gchar* password = nullptr;
  // The credentials are copied into std::string and the libnice strings freed on either outcome.
  if (nice_agent_get_local_credentials(a, link->stream_, &user, &password)) {
    link->local_.user = user;
    link->local_.password = password;
  }
  g_free(user);
  g_free(password);
  return link;
}

// Replaces the list each time; candidates that toCandidate refuses are skipped.
void KIceLink::collectLocal() {
  local_.candidates.clear();
  GSList* list = nice_agent_get_local_candidates(agent_, stream_, kComponent);
  for (GSList* i = list; i != nullptr; i = i->next) {
    KCandidate c;
    if (toCandidate(*static_cast<NiceCandidate*>(i->data), c)) local_.candidates.push_back(c);
  }
  g_slist_free_full(list, reinterpret_cast<GDestroyNotify>(nice_candidate_free));
}

// Mapped candidates are remembered here because libnice only sees them as server reflexive.
// Returns false if the credentials are refused or no candidate is accepted.
bool KIceLink::SetRemote(const KPeerDescription& remote) {
  if (!nice_agent_set_remote_credentials(agent_, stream_, remote.user.c_str(), remote.password.c_str()))
    return false;
  GSList* list = nullptr;
  for (const KCandidate& c : remote.candidates) {
    if (c.kind == KCandidateKind::mapped) remoteMapped_.push_back(c);
    NiceCandidate* n = nice_candidate_new(niceTypeOf(c.kind));
    n->stream_id = stream_;
    n->component_id = kComponent;
    n->transport = NICE_CANDIDATE_TRANSPORT_UDP;
    n->priority = c.priority;
    // At most NICE_CANDIDATE_MAX_FOUNDATION - 1 bytes are copied, so the last byte of the
    // foundation array is never written.
    std::strncpy(n->foundation, c.foundation.c_str(), NICE_CANDIDATE_MAX_FOUNDATION - 1);
    if (c.ipv6) {
      sockaddr_in6 s{};
      s.sin6_family = AF_INET6;
      std::memcpy(&s.sin6_addr, c.address.data(), 16);
      s.sin6_port = htons(c.port);
      nice_address_set_from_sockaddr(&n->addr, reinterpret_cast<sockaddr*>(&s));
    } else {
      sockaddr_in s{};
      s.sin_family = AF_INET;
      std::memcpy(&s.sin_addr, c.address.data(), 4);
      s.sin_port = htons(c.port);
      nice_address_set_from_sockaddr(&n->addr, reinterpret_cast<sockaddr*>(&s));
    }
    list = g_slist_append(list, n);
  }
  const int added = nice_agent_set_remote_candidates(agent_, stream_, kComponent, list);
  // The list and its candidates are freed here once handed to the agent.
  g_slist_free_full(list, reinterpret_cast<GDestroyNotify>(nice_candidate_free));
  return added > 0;
}

// A match needs the same family, address bytes and port; the candidate's type plays no part.
bool KIceLink::remoteIsMapped(const NiceCandidate& remote) const {
  KCandidate c;
  return toCandidate(remote, c) && std::any_of(remoteMapped_.begin(), remoteMapped_.end(), [&](const KCandidate& m) {
           return m.ipv6 == c.ipv6 && m.address == c.address && m.port == c.port;
         });
}

// Checked in order: a relay on either side wins, then a remote candidate the peer sent as mapped,
// then host on both sides; anything else, such as a local host with a remote server-reflexive that
// is not mapped, counts as punched.
void KIceLink::choosePath() {
  NiceCandidate* local = nullptr;
  NiceCandidate* remote = nullptr;
  if (!nice_agent_get_selected_pair(agent_, stream_, kComponent, &local, &remote)) return;
  if (local->type == NICE_CANDIDATE_TYPE_RELAYED || remote->type == NICE_CANDIDATE_TYPE_RELAYED)
    path_ = KIcePath::relayed;
  else if (remoteIsMapped(*remote))
    path_ = KIcePath::mapped;
  else if (local->type == NICE_CANDIDATE_TYPE_HOST && remote->type == NICE_CANDIDATE_TYPE_HOST)
    path_ = KIcePath::direct;
  else
    path_ = KIcePath::punched;
}

void KIceLink::Send(const uint8_t* data, size_t size) {
  // Before a pair connects, or after failure, packets are silently dropped, as are empty and
  // oversized ones.
  if (!connected_ || size == 0 || size > maxPacketBytes_) return;
  nice_agent_send(agent_, stream_, kComponent, static_cast<guint>(size), reinterpret_cast<const gchar*>(data));
}

// Packets come out in arrival order.
bool KIceLink::Receive(std::vector<uint8_t>& packet) {
  if (received_.empty()) return false;
  packet = std::move(received_.front());
  received_.pop_front();
  return true;
}

// First runs every source that is ready without blocking. With a wait asked for and nothing
// queued, it blocks in the context until a packet arrives or the timer fires: Service(50) with
// nothing arriving returns after about 50 ms.
void KIceLink::Service(int waitMs) {
  while (g_main_context_iteration(context_, FALSE)) {
  }
  if (waitMs <= 0 || !received_.empty()) return;
  // Sleep in the context until something happens or the time is up.
  bool timeUp = false;
  GSource* timer = g_timeout_source_new(static_cast<guint>(waitMs));
  g_source_set_callback(
      timer,
      [](gpointer flag) -> gboolean {
        *static_cast<bool*>(flag) = true;
        return G_SOURCE_REMOVE;
      },
      &timeUp, nullptr);
  g_source_attach(timer, context_);
  while (!timeUp && received_.empty()) g_main_context_iteration(context_, TRUE);
  // The timer is destroyed before returning so its callback can never write to timeUp once this
  // frame is gone.
  g_source_destroy(timer);
  g_source_unref(timer);
}

// Readable names for each path; any other value reads as none.
const char* IcePathName(KIcePath path) {
  switch (path) {
    case KIcePath::none: return "none";
    case KIcePath::direct: return "direct";
    case KIcePath::punched: return "punched";
    case KIcePath::relayed: return "relayed";
    case KIcePath::mapped: return "mapped";
  }
  return "none";
}
