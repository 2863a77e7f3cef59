// The rendezvous server's link over MQTT v5 (libmosquitto), always over
// TLS: exact topics at QoS 1, retained messages with an expiry, and an
// empty retained last message that the server publishes if the connection
// dies. Single-threaded: all traffic moves in Service.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "engine/KBrokerLink.h"

struct mosquitto;

struct KBrokerSettings {
  std::string host;
  uint16_t port = 8883;
  // The name the server's access rules read: a client may touch only the
  // topics of the room it names.
  std::string user;
  std::string caFile;     // empty: the system's certificate store
  std::string willTopic;  // empty: no last message
  size_t maxPayloadBytes = 4096;  // larger messages are dropped unread
};

class KMqttLink : public KBrokerLink {
 public:
  ~KMqttLink() override;
  KMqttLink(const KMqttLink&) = delete;
  KMqttLink& operator=(const KMqttLink&) = delete;

  // Starts connecting. Null with `error` set when the settings are refused
  // or the host's name does not resolve.
  static std::unique_ptr<KMqttLink> Connect(const KBrokerSettings& settings, std::string& error);

  void Subscribe(const std::string& topic) override;
  void Publish(const std::string& topic, const std::vector<uint8_t>& payload, bool retain,
               uint32_t expirySeconds) override;
  bool Receive(KBrokerMessage& message) override;
  void Service(int waitMs) override;
  KBrokerState State() const override { return state_; }
  std::string Error() const override { return error_; }
  int SubscriptionsPending() const override { return pending_; }
  // Messages dropped for their size.
  uint64_t OversizeDrops() const { return oversizeDrops_; }

  // "host:port" or "host" ("[::1]:8883" for an IPv6 address), with the
  // default port. False for an empty host or a port outside 1..65535.
  static bool ParseServer(const std::string& text, uint16_t defaultPort, std::string& host, uint16_t& port);

 private:
  explicit KMqttLink(size_t maxPayloadBytes);
  void fail(const std::string& why);
  friend struct KMqttCallbacks;

  mosquitto* mosq_ = nullptr;
  size_t maxPayloadBytes_;
  KBrokerState state_ = KBrokerState::connecting;
  std::string error_;
  std::string server_;  // "host port N", for messages
  int pending_ = 0;
  std::deque<KBrokerMessage> received_;
  uint64_t oversizeDrops_ = 0;
};
