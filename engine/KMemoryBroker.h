// An in-memory message server for tests of the room logic: clients made by
// Connect see each other's messages in order, retained messages expire by
// the broker's own seconds (Advance), and a client that Vanishes has its
// last message published as a broker would when its connection dies.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/KBrokerLink.h"

class KMemoryBroker {
 public:
  struct Client;
  // A client, ready at once. `willTopic` non-empty: on Vanish the broker
  // publishes an empty retained message there.
  std::unique_ptr<KBrokerLink> Connect(const std::string& willTopic = std::string());
  // Seconds pass: expired retained messages go.
  void Advance(uint32_t seconds);
  // The connection of `link` dies without a goodbye.
  void Vanish(KBrokerLink& link);
  // Retained messages still held.
  size_t RetainedCount() const { return retained_.size(); }

  // For the clients.
  void publish(const std::string& topic, const std::vector<uint8_t>& payload, bool retain, uint32_t expiry);
  void subscribe(Client& client, const std::string& topic);
  void leave(Client& client);

 private:
  struct Retained {
    std::vector<uint8_t> payload;
    uint64_t expiresAt;  // 0: never
  };
  uint64_t now_ = 0;
  std::map<std::string, Retained> retained_;
  std::vector<Client*> clients_;
};
