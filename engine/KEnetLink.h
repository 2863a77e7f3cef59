// The network link of online matches: one ENet peer over UDP, every game
// packet sent unsequenced and unreliable (the match repeats what matters).
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "engine/KDatagramLink.h"

struct _ENetHost;
struct _ENetPeer;

class KEnetLink : public KDatagramLink {
 public:
  ~KEnetLink() override;
  KEnetLink(const KEnetLink&) = delete;
  KEnetLink& operator=(const KEnetLink&) = delete;

  // Waits for one peer on `port` (every local address). Null with `error`
  // set when the port cannot be opened.
  static std::unique_ptr<KEnetLink> Listen(uint16_t port, std::string& error);
  // Starts connecting to `host` (a name or an address) on `port`.
  static std::unique_ptr<KEnetLink> Connect(const std::string& host, uint16_t port, std::string& error);

  void Send(const uint8_t* data, size_t size) override;
  bool Receive(std::vector<uint8_t>& packet) override;
  void Service(int waitMs) override;
  bool PeerConnected() const override { return connected_; }
  // Packets that did not fit the receive queue (a flooding peer).
  uint64_t OverflowDrops() const { return overflowDrops_; }

  // "host:port" or "host" split, with the default port. False for an empty
  // host or a port outside 1..65535.
  static bool ParseAddress(const std::string& text, uint16_t defaultPort, std::string& host, uint16_t& port);

 private:
  KEnetLink();

  _ENetHost* host_ = nullptr;
  _ENetPeer* peer_ = nullptr;
  bool connected_ = false;
  std::deque<std::vector<uint8_t>> received_;
  uint64_t overflowDrops_ = 0;
};
