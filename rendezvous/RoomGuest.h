// A guest's side of a room on the rendezvous server: it looks the room up
// by its code, asks the host for a seat (player or watcher) with its own
// candidates, and ends welcomed with the host's candidates or with a reason
// the player can act on. A code that names no room is known as soon as the
// server has delivered what it holds, not after a time-out.
#pragma once

#include <cstdint>
#include <string>

#include "engine/KBrokerLink.h"
#include "rendezvous/RoomMessage.h"

// Milliseconds a guest waits for the server and then for the host.
constexpr int64_t kGuestPatienceMs = 10000;

enum class GuestStage { connecting, lookingUp, asking, welcomed, failed };

enum class GuestFailure { none, server, noRoom, roomFull, watchersFull, hostLeft, noAnswer };

class RoomGuest {
 public:
  // `code` read by readRoomCode; `mine`: this side's candidates.
  RoomGuest(KBrokerLink& link, const std::string& code, uint64_t guestId, Seat seat,
            const PeerDescription& mine, int64_t nowMs);

  void service(int64_t nowMs);
  GuestStage stage() const { return stage_; }
  GuestFailure failure() const { return failure_; }
  // What to tell the player when the stage is failed.
  std::string problem() const;
  // The host's candidates, once welcomed.
  const PeerDescription& host() const { return host_; }
  uint64_t malformed() const { return malformed_; }

 private:
  void fail(GuestFailure why);
  void handle(const KBrokerMessage& m, int64_t nowMs);
  void ask(int64_t nowMs);

  KBrokerLink& link_;
  std::string code_;
  uint64_t id_;
  Seat seat_;
  PeerDescription mine_;
  GuestStage stage_ = GuestStage::connecting;
  GuestFailure failure_ = GuestFailure::none;
  bool subscribed_ = false;
  bool probed_ = false;
  uint64_t hostId_ = 0;
  int64_t stageStartMs_;
  PeerDescription host_;
  uint64_t malformed_ = 0;
};
