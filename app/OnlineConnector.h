// The connection the online dialog makes over ENet, without the dialog:
// hosting on a UDP port or joining an address, the handshake, and what the
// player reads at each step. Tests drive it over loopback.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/MatchConnector.h"
#include "engine/KEnetLink.h"

constexpr uint16_t kOnlinePort = 7345;

class OnlineConnector : public MatchConnector {
 public:
  // A joiner that hears nothing from the host for this long gives up.
  static constexpr int64_t kJoinTimeoutMs = 10000;

  // Start hosting or joining; false (and idle) with message() saying why.
  bool host(uint16_t port, int inputDelay, const MatchSetUp& setUp, int64_t nowMs);
  bool join(const std::string& address, int inputDelay, int64_t nowMs);
  State step(int64_t nowMs) override;
  void accept() override;
  void cancel() override;

  State state() const override { return state_; }
  const std::string& message() const override { return message_; }
  RollbackSession* session() override { return session_.get(); }
  OnlineConnection take() override;

 private:
  void open(bool host, int inputDelay, int64_t nowMs);
  std::string waitingForPlayer() const;

  std::unique_ptr<KEnetLink> link_;
  std::unique_ptr<RollbackSession> session_;
  State state_ = State::idle;
  std::string message_;
  // What a fresh session needs when the host waits for the next player.
  SessionSettings settings_;
  MatchSetUp setUp_;
  uint16_t port_ = kOnlinePort;
  std::string hostName_;
  int64_t startedMs_ = 0;
  bool peerShown_ = false;
};
