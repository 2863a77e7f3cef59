// A link to a publish/subscribe message server (an MQTT broker), as the
// rooms of online play use it: exact topics only, retained messages that
// expire, and a last message the server publishes when the link dies. The
// room logic reads and writes only through this, so tests can put an
// in-memory broker in the server's place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct KBrokerMessage {
  std::string topic;
  std::vector<uint8_t> payload;
  bool retained = false;  // delivered from the server's store on subscribing
};

enum class KBrokerState { connecting, ready, failed };

class KBrokerLink {
 public:
  virtual ~KBrokerLink() = default;
  // Asks for the messages of `topic`; the retained one, if any, comes
  // before SubscriptionsPending() falls back to 0.
  virtual void Subscribe(const std::string& topic) = 0;
  // Publishes; a retained message stays on the server for `expirySeconds`
  // (0: until replaced), an empty retained payload removes it.
  virtual void Publish(const std::string& topic, const std::vector<uint8_t>& payload, bool retain,
                       uint32_t expirySeconds) = 0;
  // The next message received, false when none waits.
  virtual bool Receive(KBrokerMessage& message) = 0;
  // Moves traffic, waiting up to `waitMs` for something to arrive.
  virtual void Service(int waitMs) = 0;
  virtual KBrokerState State() const = 0;
  // Why the link failed, for the player.
  virtual std::string Error() const = 0;
  // Subscriptions the server has not acknowledged yet.
  virtual int SubscriptionsPending() const = 0;
};
