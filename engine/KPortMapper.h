// Asks the home router to forward a UDP port to this machine, so that a peer
// can reach this side's ICE socket straight: NAT-PMP first (a router that
// speaks it answers within milliseconds), then UPnP IGD (libnatpmp,
// miniupnpc). The search for the router starts when the mapper is made and
// runs on a thread of its own, so it overlaps the caller's other work (the
// room's start, ICE's gathering); Map then names the socket and waits a
// bounded time. Every answer of the router is taken as untrusted. The mapper
// renews its lease at half time while it lives and takes the mapping away
// again when it goes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "engine/KPeerDescription.h"
#include "engine/KPortMapping.h"

struct KPortMapperSettings {
  std::string natPmpGateway;     // numeric IPv4; empty: the default route's gateway
  int natPmpMs = 750;            // NAT-PMP's first two tries
  int searchMs = 1000;           // UPnP's search (miniupnpc waits at least a second)
  uint32_t leaseSeconds = 7200;  // a mapping left behind by a crash expires; renewed at half time
};

class KPortMapper {
 public:
  explicit KPortMapper(const KPortMapperSettings& settings = KPortMapperSettings());
  ~KPortMapper();
  KPortMapper(const KPortMapper&) = delete;
  KPortMapper& operator=(const KPortMapper&) = delete;

  // Asks for the port of `local`'s IPv4 host candidate on the address that
  // faces the router, without waiting; later calls change nothing.
  void Ask(const KPeerDescription& local);
  // Whether the router's answer (or its absence) is known, so that Map
  // returns at once.
  bool Answered() const;
  // Asks (if not yet) and waits up to `waitMs` for the answer. True with
  // Mapping(); false with Reason(). Later calls give the first one's outcome.
  bool Map(const KPeerDescription& local, int waitMs);
  const KPortMapping& Mapping() const { return mapping_; }
  const std::string& Reason() const { return reason_; }
  // "ADDRESS:PORT" when mapped, else "none (REASON)".
  std::string Describe() const;
  // Takes the mapping away (after the router's search, if it still runs).
  void Remove();

  struct Shared;

 private:
  std::unique_ptr<Shared> shared_;
  std::thread worker_;
  bool asked_ = false;
  bool resolved_ = false;
  bool mapped_ = false;
  KPortMapping mapping_;
  std::string reason_;
};
