/*
 * Keeps a list of live clients, each with its own set of subscribed topics and an inbox, plus a
 * map of retained messages keyed by topic. A publish first stores or clears the retained entry for
 * the topic. It then copies the message, marked not retained, into the inbox of every client
 * subscribed to that exact topic, including the sender. Subscribing hands the client the retained
 * copy at once, marked retained. Leaving unregisters a client and turns it to failed, after which
 * its calls do nothing. Time moves only through Advance.
 */
#include "engine/KMemoryBroker.h"

#include <algorithm>
#include <set>

struct KMemoryBroker::Client : KBrokerLink {
  Client(KMemoryBroker& b, std::string will) : broker(&b), willTopic(std::move(will)) {}
  // Unregistering on destruction keeps the broker's client list from holding a pointer to a freed
  // client.
  ~Client() override {
    if (broker != nullptr) broker->leave(*this);
  }
  void Subscribe(const std::string& topic) override {
    if (broker != nullptr) broker->subscribe(*this, topic);
  }
  void Publish(const std::string& topic, const std::vector<uint8_t>& payload, bool retain,
               uint32_t expirySeconds) override {
    if (broker != nullptr) broker->publish(topic, payload, retain, expirySeconds);
  }
  bool Receive(KBrokerMessage& message) override {
    if (inbox.empty()) return false;
    message = std::move(inbox.front());
    inbox.pop_front();
    return true;
  }
  void Service(int) override {}
  KBrokerState State() const override { return broker != nullptr ? KBrokerState::ready : KBrokerState::failed; }
  std::string Error() const override { return broker != nullptr ? "" : "connection lost"; }
  int SubscriptionsPending() const override { return 0; }

  KMemoryBroker* broker;
  std::string willTopic;
  std::set<std::string> topics;
  std::deque<KBrokerMessage> inbox;
};

std::unique_ptr<KBrokerLink> KMemoryBroker::Connect(const std::string& willTopic) {
  auto client = std::make_unique<Client>(*this, willTopic);
  clients_.push_back(client.get());
  return client;
}

void KMemoryBroker::Advance(uint32_t seconds) {
  now_ += seconds;
  // Example: a message published at second 0 with expiry 30 gets expiresAt 30. Advance(29) keeps
  // it, and a further Advance(1) erases it. An expiresAt of 0 is never erased here.
  for (auto it = retained_.begin(); it != retained_.end();)
    it = it->second.expiresAt != 0 && it->second.expiresAt <= now_ ? retained_.erase(it) : std::next(it);
}

void KMemoryBroker::Vanish(KBrokerLink& link) {
  auto& client = static_cast<Client&>(link);
  const std::string will = client.willTopic;
  leave(client);
  // The will goes out only after leave, so the vanished client never receives it. As a retained
  // empty payload, it erases whatever is retained on that topic and still reaches every subscriber
  // as an empty message.
  if (!will.empty()) publish(will, {}, true, 0);
}

void KMemoryBroker::publish(const std::string& topic, const std::vector<uint8_t>& payload, bool retain,
                            uint32_t expiry) {
  if (retain) {
    if (payload.empty())
      retained_.erase(topic);
    else
      retained_[topic] = {payload, expiry != 0 ? now_ + expiry : 0};
  }
  for (Client* c : clients_)
    if (c->topics.count(topic) != 0) c->inbox.push_back({topic, payload, false});
}

void KMemoryBroker::subscribe(Client& client, const std::string& topic) {
  client.topics.insert(topic);
  const auto it = retained_.find(topic);
  if (it != retained_.end()) client.inbox.push_back({topic, it->second.payload, true});
}

void KMemoryBroker::leave(Client& client) {
  clients_.erase(std::remove(clients_.begin(), clients_.end(), &client), clients_.end());
  client.broker = nullptr;
  client.topics.clear();
}
