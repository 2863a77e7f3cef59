// A datagram link to one peer found by ICE (libnice): it gathers this
// machine's candidates (its own addresses, the public address a STUN server
// sees, an address on a TURN relay), checks every pair against the peer's
// and carries the game's packets over the pair that won: straight, through
// a hole punched in both routers, or through the relay. Single-threaded:
// all traffic moves in Service.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/KDatagramLink.h"
#include "engine/KPeerDescription.h"

struct _NiceAgent;
struct _GMainContext;
struct _NiceCandidate;

struct KIceServers {
  std::string host;  // the STUN/TURN server's name or address; empty: none
  uint16_t port = 3478;
  std::string relayUser;  // empty: STUN only
  std::string relayPassword;
};

// mapped: through a port the peer's router forwards on request.
enum class KIcePath { none, direct, punched, relayed, mapped };

class KIceLink : public KDatagramLink {
 public:
  ~KIceLink() override;
  KIceLink(const KIceLink&) = delete;
  KIceLink& operator=(const KIceLink&) = delete;

  // Starts gathering. `controlling`: this side decides the pair (the host).
  // Packets longer than `maxPacketBytes` are dropped.
  static std::unique_ptr<KIceLink> Create(const KIceServers& servers, bool controlling, size_t maxPacketBytes,
                                          std::string& error);

  // Gathering done: Local() holds every candidate.
  bool Gathered() const { return gathered_; }
  const KPeerDescription& Local() const { return local_; }
  // Starts the checks against the peer's description.
  bool SetRemote(const KPeerDescription& remote);
  // A pair works (PeerConnected) or none will (Failed).
  bool Failed() const { return failed_; }
  KIcePath Path() const { return path_; }

  void Send(const uint8_t* data, size_t size) override;
  bool Receive(std::vector<uint8_t>& packet) override;
  void Service(int waitMs) override;
  bool PeerConnected() const override { return connected_; }

 private:
  friend struct KIceCallbacks;
  KIceLink(size_t maxPacketBytes);
  void collectLocal();
  void choosePath();
  bool remoteIsMapped(const _NiceCandidate& remote) const;

  _GMainContext* context_ = nullptr;
  _NiceAgent* agent_ = nullptr;
  unsigned stream_ = 0;
  size_t maxPacketBytes_;
  bool gathered_ = false;
  bool connected_ = false;
  bool failed_ = false;
  KIcePath path_ = KIcePath::none;
  KPeerDescription local_;
  std::vector<KCandidate> remoteMapped_;
  std::deque<std::vector<uint8_t>> received_;
};

const char* IcePathName(KIcePath path);
