// The network link of online matches: one ENet peer over UDP, every game
// packet sent unsequenced and unreliable (the match repeats what matters).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/KDatagramLink.h"

struct _ENetHost;
struct _ENetPeer;

class KEnetLink : public KDatagramLink {
 public:
  ~KEnetLink() override;
  KEnetLink(const KEnetLink&) = delete;
  KEnetLink& operator=(const KEnetLink&) = delete;

  // Waits for one peer on `port` (every local address). Null with `error`
  // set when the port cannot be opened. Packets longer than
  // `maxPacketBytes` are refused both ways.
  static std::unique_ptr<KEnetLink> Listen(uint16_t port, size_t maxPacketBytes, std::string& error);
  // Starts connecting to `host` (a name or an address) on `port`.
  static std::unique_ptr<KEnetLink> Connect(const std::string& host, uint16_t port, size_t maxPacketBytes,
                                            std::string& error);

  void Send(const uint8_t* data, size_t size) override;
  bool Receive(std::vector<uint8_t>& packet) override;
  void Service(int waitMs) override;
  void Flush() override;
  bool PeerConnected() const override { return connected_; }
  void DropPeer() override;
  // The peer's address as text ("192.0.2.7"), empty without a peer.
  std::string PeerAddress() const;
  // This machine's addresses that another machine may reach it by (IPv4,
  // loopback left out), for a host to give to the other player.
  static std::vector<std::string> LocalAddresses();
  // Packets that did not fit the receive queue (a flooding peer).
  uint64_t OverflowDrops() const { return overflowDrops_; }

  // "host:port" or "host" split, with the default port. False for an empty
  // host or a port outside 1..65535.
  static bool ParseAddress(const std::string& text, uint16_t defaultPort, std::string& host, uint16_t& port);

 private:
  KEnetLink();
  bool open(const void* address, size_t maxPacketBytes);

  _ENetHost* host_ = nullptr;
  _ENetPeer* peer_ = nullptr;
  bool connected_ = false;
  bool listening_ = false;
  std::deque<std::vector<uint8_t>> received_;
  uint64_t overflowDrops_ = 0;
};
