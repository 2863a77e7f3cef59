// Asks the rendezvous server for relay (TURN) credentials: the server makes
// a user name and password that last a while from a secret only it and the
// relay hold, so the game never carries a password of its own.
#pragma once

#include <cstdint>
#include <string>

#include "engine/KBrokerLink.h"

// Milliseconds to wait for the server's answer.
constexpr int64_t kRelayAccessPatienceMs = 5000;

struct RelayCredentials {
  uint16_t port = 0;  // the relay's UDP port, on the rendezvous server's host
  std::string user;
  std::string password;
  uint32_t lifetime = 0;  // seconds
};

class RelayAccess {
 public:
  // `link` connected as a client of room `code`; `asker` a random id.
  RelayAccess(KBrokerLink& link, const std::string& code, uint64_t asker, int64_t nowMs);
  void service(int64_t nowMs);
  bool ready() const { return ready_; }
  // The server gave no credentials in time (it may run no relay).
  bool failed() const { return failed_; }
  const RelayCredentials& credentials() const { return credentials_; }

 private:
  KBrokerLink& link_;
  std::string code_;
  uint64_t asker_;
  int64_t startMs_;
  bool subscribed_ = false;
  bool asked_ = false;
  bool ready_ = false;
  bool failed_ = false;
  RelayCredentials credentials_;
};
