/*
 * Wraps one libmosquitto client behind the broker-link interface. Connect sets the protocol, the
 * four callbacks, the user name, the will and TLS, then only starts the connection. From then on,
 * every exchange happens inside Service's loop call. There the callbacks move state_ from
 * connecting to ready or failed, count subscription answers down in pending_, and queue incoming
 * messages that Receive hands out in arrival order. Once failed, Subscribe, Publish and Service do
 * nothing, and fail keeps only the first reason.
 */
#include "engine/KMqttLink.h"

#include <mosquitto.h>
#include <mqtt_protocol.h>

#include <poll.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

constexpr int kKeepAliveSeconds = 20;
constexpr int kQos = 1;
constexpr const char* kSystemCertificates = "/etc/ssl/certs";

void initLibrary() {
  static std::once_flag once;
  std::call_once(once, [] {
    mosquitto_lib_init();
    // Setup happens once per process and cleanup is left to process exit, so no link ever sets up
    // or tears down the library itself.
    std::atexit([] { mosquitto_lib_cleanup(); });
  });
}

std::string describe(int rc) {
  // errno is read at this point, so describe must run before anything else can change it.
  if (rc == MOSQ_ERR_ERRNO) return std::strerror(errno);
  if (rc == MOSQ_ERR_TLS) return "the secure connection failed (is the server's certificate trusted?)";
  return mosquitto_strerror(rc);
}

}  // namespace

// libmosquitto calls these from inside mosquitto_loop, on the caller's thread.
struct KMqttCallbacks {
  static void connected(mosquitto*, void* self, int rc, int, const mosquitto_property*);
  static void disconnected(mosquitto*, void* self, int rc, const mosquitto_property*);
  static void subscribed(mosquitto*, void* self, int, int count, const int* granted, const mosquitto_property*);
  static void message(mosquitto*, void* self, const mosquitto_message* m, const mosquitto_property*);
};

KMqttLink::KMqttLink(size_t maxPayloadBytes) : maxPayloadBytes_(maxPayloadBytes) {}

KMqttLink::~KMqttLink() {
  if (mosq_ == nullptr) return;
  if (state_ == KBrokerState::ready) {
    // A clean disconnect, sent by the single loop pass that follows, lets the server discard the
    // last message instead of publishing it. A link that is still connecting or has failed skips
    // this.
    mosquitto_disconnect(mosq_);
    mosquitto_loop(mosq_, 0, 1);
  }
  mosquitto_destroy(mosq_);
}

std::unique_ptr<KMqttLink> KMqttLink::Connect(const KBrokerSettings& s, std::string& error) {
  initLibrary();
  std::unique_ptr<KMqttLink> link(new KMqttLink(s.maxPayloadBytes));
  link->server_ = s.host + " port " + std::to_string(s.port);
  // A null id with a clean session asks the library to make one up. The link's own address is the
  // callbacks' context, which is why it stays behind a unique_ptr and is never copied.
  link->mosq_ = mosquitto_new(nullptr, true, link.get());
  if (link->mosq_ == nullptr) {
    error = "cannot make an MQTT client";
    return nullptr;
  }
  mosquitto* m = link->mosq_;
  mosquitto_int_option(m, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5);
  mosquitto_connect_v5_callback_set(m, &KMqttCallbacks::connected);
  mosquitto_disconnect_v5_callback_set(m, &KMqttCallbacks::disconnected);
  mosquitto_subscribe_v5_callback_set(m, &KMqttCallbacks::subscribed);
  mosquitto_message_v5_callback_set(m, &KMqttCallbacks::message);
  int rc = MOSQ_ERR_SUCCESS;
  if (!s.user.empty()) rc = mosquitto_username_pw_set(m, s.user.c_str(), nullptr);
  // The will is an empty retained payload at QoS 1. When the connection dies and the server
  // publishes it, it erases the retained message on that topic.
  if (rc == MOSQ_ERR_SUCCESS && !s.willTopic.empty())
    rc = mosquitto_will_set_v5(m, s.willTopic.c_str(), 0, nullptr, kQos, true, nullptr);
  // TLS is set on every link. With no CA file, the system's certificate directory serves as the
  // trust store.
  if (rc == MOSQ_ERR_SUCCESS)
    rc = mosquitto_tls_set(m, s.caFile.empty() ? nullptr : s.caFile.c_str(),
                           s.caFile.empty() ? kSystemCertificates : nullptr, nullptr, nullptr, nullptr);
  // Only the connection itself is asynchronous. A failure here returns null, and the half-made
  // link is destroyed; its state is still connecting, so no disconnect is sent.
  if (rc == MOSQ_ERR_SUCCESS) rc = mosquitto_connect_bind_async(m, s.host.c_str(), s.port, kKeepAliveSeconds, nullptr);
  if (rc != MOSQ_ERR_SUCCESS) {
    error = "cannot connect to " + link->server_ + ": " + describe(rc);
    return nullptr;
  }
  return link;
}

void KMqttLink::fail(const std::string& why) {
  // A later callback, often with a vaguer cause, never overwrites the first reason.
  if (state_ == KBrokerState::failed) return;
  state_ = KBrokerState::failed;
  error_ = why;
}

void KMqttCallbacks::connected(mosquitto*, void* self, int rc, int, const mosquitto_property*) {
  auto* link = static_cast<KMqttLink*>(self);
  if (rc == 0)
    link->state_ = KBrokerState::ready;
  else
    link->fail(std::string("the server refused the connection: ") + mosquitto_reason_string(rc));
}

void KMqttCallbacks::disconnected(mosquitto*, void* self, int rc, const mosquitto_property*) {
  auto* link = static_cast<KMqttLink*>(self);
  // A drop while still connecting means the server was never reached. An rc of 0 means the client
  // itself asked to disconnect.
  if (link->state_ == KBrokerState::connecting)
    link->fail("cannot reach the server" + (rc == 0 ? std::string() : ": " + describe(rc)));
  else
    link->fail(rc == 0 ? "disconnected" : "the connection to the server was lost");
}

void KMqttCallbacks::subscribed(mosquitto*, void* self, int, int count, const int* granted, const mosquitto_property*) {
  auto* link = static_cast<KMqttLink*>(self);
  for (int i = 0; i < count; ++i)
    if (granted[i] >= 0x80) link->fail("the server refused the room's topics");
  // One acknowledgement arrives per successful Subscribe, matching the increment there. pending_
  // therefore reaches 0 once every subscription has been answered, and the guard keeps it from
  // going negative.
  if (link->pending_ > 0) --link->pending_;
}

void KMqttCallbacks::message(mosquitto*, void* self, const mosquitto_message* m, const mosquitto_property*) {
  auto* link = static_cast<KMqttLink*>(self);
  // A null topic or a negative length is counted with the oversize messages. The payload is copied
  // into the queue so it can still be read after this callback returns.
  if (m->payloadlen < 0 || static_cast<size_t>(m->payloadlen) > link->maxPayloadBytes_ || m->topic == nullptr) {
    ++link->oversizeDrops_;
    return;
  }
  KBrokerMessage message;
  message.topic = m->topic;
  const auto* bytes = static_cast<const uint8_t*>(m->payload);
  if (m->payloadlen > 0) message.payload.assign(bytes, bytes + m->payloadlen);
  message.retained = m->retain;
  link->received_.push_back(std::move(message));
}

void KMqttLink::Subscribe(const std::string& topic) {
  if (state_ == KBrokerState::failed) return;
  const int rc = mosquitto_subscribe_v5(mosq_, nullptr, topic.c_str(), kQos, 0, nullptr);
  if (rc != MOSQ_ERR_SUCCESS)
    fail("cannot subscribe: " + describe(rc));
  else
    ++pending_;
}

void KMqttLink::Publish(const std::string& topic, const std::vector<uint8_t>& payload, bool retain,
                        uint32_t expirySeconds) {
  if (state_ == KBrokerState::failed) return;
  mosquitto_property* props = nullptr;
  // An expiry of 0 adds no property, so the message carries no expiry. The property list is freed
  // right after publishing either way.
  if (expirySeconds != 0) mosquitto_property_add_int32(&props, MQTT_PROP_MESSAGE_EXPIRY_INTERVAL, expirySeconds);
  const int rc = mosquitto_publish_v5(mosq_, nullptr, topic.c_str(), static_cast<int>(payload.size()),
                                      payload.empty() ? nullptr : payload.data(), kQos, retain, props);
  mosquitto_property_free_all(&props);
  if (rc != MOSQ_ERR_SUCCESS) fail("cannot publish: " + describe(rc));
}

bool KMqttLink::Receive(KBrokerMessage& message) {
  if (received_.empty()) return false;
  message = std::move(received_.front());
  received_.pop_front();
  return true;
}

void KMqttLink::Service(int waitMs) {
  if (state_ == KBrokerState::failed) return;
  // Handles at most one packet per pass and waits up to waitMs. The callbacks fire inside this
  // call and may change state_.
  const int rc = mosquitto_loop(mosq_, waitMs, 1);
  if (rc != MOSQ_ERR_SUCCESS && state_ != KBrokerState::failed)
    fail(state_ == KBrokerState::connecting ? "cannot reach the server: " + describe(rc)
                                            : "the connection to the server was lost: " + describe(rc));
  // Over TLS, libmosquitto does not notice a refused connection: the socket
  // hangs up and every loop returns at once.
  if (state_ == KBrokerState::connecting) {
    pollfd p{mosquitto_socket(mosq_), 0, 0};
    // A zero-timeout poll only inspects the socket. A missing socket, or a hangup or error while
    // still connecting, is taken as nothing listening.
    if (p.fd < 0 || (poll(&p, 1, 0) == 1 && (p.revents & (POLLHUP | POLLERR)) != 0))
      fail("nothing answers at " + server_);
  }
}

bool KMqttLink::ParseServer(const std::string& text, uint16_t defaultPort, std::string& host, uint16_t& port) {
  std::string portText;
  // Examples: "[::1]:8883" gives host ::1 and port 8883, and "[::1]" gives the default port.
  // "[::1]x" and "[::1]:" are refused.
  if (!text.empty() && text[0] == '[') {
    const size_t close = text.find(']');
    if (close == std::string::npos) return false;
    host = text.substr(1, close - 1);
    if (close + 1 < text.size()) {
      if (text[close + 1] != ':') return false;
      portText = text.substr(close + 2);
      if (portText.empty()) return false;
    }
  } else {
    const size_t colon = text.find(':');
    // Two or more colons without brackets mean an IPv6 address with no port, so "::1" keeps the
    // default port.
    if (colon != std::string::npos && text.find(':', colon + 1) != std::string::npos) {
      host = text;  // a bare IPv6 address
    } else {
      host = text.substr(0, colon);
      if (colon != std::string::npos) {
        portText = text.substr(colon + 1);
        if (portText.empty()) return false;
      }
    }
  }
  if (host.empty()) return false;
  port = defaultPort;
  if (portText.empty()) return true;
  // At most five digits keeps strtol well in range. "99999" and "0" pass this check and are
  // refused by the range check below.
  if (portText.size() > 5 || portText.find_first_not_of("0123456789") != std::string::npos) return false;
  const long p = std::strtol(portText.c_str(), nullptr, 10);
  if (p < 1 || p > 65535) return false;
  port = static_cast<uint16_t>(p);
  return true;
}
