// Two copies of a deterministic game kept in step over a packet link by
// exchanging only inputs. Each side's input takes effect `inputDelay` frames
// after it is read; a remote input that has not arrived is predicted by
// repeating the last one known, and when it arrives different the game goes
// back to that frame and runs the frames again up to the present, within the
// same real frame. No side runs more than `maxRollback` frames past the
// inputs it has confirmed: it waits instead.
//
// The session also carries the connection's handshake (protocol version,
// build id, the host's set-up), checksums of the game state every
// `checksumInterval` frames, the rematch votes and the goodbye.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "online/Packet.h"

class KDatagramLink;

// What the session needs of the game it keeps in step.
class RollbackGame {
 public:
  virtual ~RollbackGame() = default;
  // Keeps the state as it is before `frame` runs, to come back to.
  virtual void saveState(int32_t frame) = 0;
  // Back to the state kept for `frame` (one of the last maxRollback + 1).
  virtual void loadState(int32_t frame) = 0;
  // Runs one frame with both sides' inputs (index 0 is the left, host's
  // side). `again` is true when the frame runs once more after a rollback.
  // Returns true when the frame ends the running part of the game (a
  // round): no later frame runs until this one is confirmed and the caller
  // has resumed the session.
  virtual bool runFrame(int32_t frame, const uint16_t inputs[2], bool again) = 0;
  // A hash of the state now, and of the state kept for `frame`.
  virtual uint32_t checksum() = 0;
  virtual uint32_t savedChecksum(int32_t frame) = 0;
  // The frame's last run had both sides' real inputs: it is final.
  virtual void frameConfirmed(int32_t /*frame*/) {}
};

struct SessionSettings {
  int side = 0;  // 0: the host, left well; 1: the joiner, right well
  int inputDelay = 2;
  int maxRollback = 8;
  int checksumInterval = 30;
  // Nothing heard for this long ends the match once both sides are in it,
  // and the handshake while both wait in their dialogs.
  int64_t silenceMs = 5000;
  // How long a side that is in its match waits for the other to get there
  // (opening its window and loading take a while on a busy machine).
  int64_t startTimeoutMs = 30000;
  // Host: a peer that says no valid hello for this long is hung up on, so
  // it cannot hold the only place.
  int64_t helloTimeoutMs = 3000;
  // Packets read per call; the rest of a burst is dropped.
  int maxPacketsPerCall = 32;
  // The rules version (rulesVersion()): peers of other rules do not play.
  std::string buildId = "unknown";
  // Joiner: the set-up waits for the player's accept() before the match
  // starts (the game's dialog); otherwise it is accepted on arrival.
  bool acceptByHand = false;
};

constexpr int kMaxInputDelay = 8;

enum class SessionEnd {
  none,
  connectionLost,  // nothing heard for silenceMs, or the transport closed
  peerLeft,
  localQuit,       // this side left (quit)
  desync,          // the checksums of a frame differ (or the peer says so)
  versionMismatch,
};

// The message a player reads for an end, empty for none.
const char* sessionEndMessage(SessionEnd end);

struct SessionStats {
  uint64_t rollbacks = 0;
  int32_t longestRollback = 0;
  uint64_t framesRunAgain = 0;
  uint64_t packetsSent = 0;
  uint64_t bytesSent = 0;
  uint64_t packetsReceived = 0;
  uint64_t packetsDropped = 0;  // all of the four below
  uint64_t malformed = 0;       // refused by the decoder
  uint64_t stale = 0;           // a packet number not above the last one: late, repeated or replayed
  uint64_t refused = 0;         // well-formed but out of the window or out of place
  uint64_t overRate = 0;        // beyond maxPacketsPerCall in one call
  uint64_t waitingTicks = 0;
  uint64_t peersHungUp = 0;     // said no hello in time
  // From reading an input to the peer's acknowledgement of it, smoothed
  // (the peer acknowledges with its next frame's packet); -1 before the
  // first.
  int32_t roundTripMs = -1;
};

class RollbackSession {
 public:
  RollbackSession(KDatagramLink& link, const SessionSettings& settings);

  // The host's set-up, sent to the joiner during the handshake.
  void setHostSetUp(const MatchSetUp& setUp);
  // Network only: handshake, acknowledgements, votes. Called every real
  // frame that runs no game frame (handshake, countdown, closing animation,
  // the rematch question). `nowMs` is the caller's clock.
  void service(int64_t nowMs);
  // True once both sides know each other and the set-up.
  bool connected() const { return connected_; }
  // Joiner: the host's set-up has arrived (shown to the player), and the
  // player accepts it.
  bool setUpArrived() const { return haveSetUp_ && peerHello_; }
  void accept() { settings_.acceptByHand = false; }
  const MatchSetUp& setUp() const { return setUp_; }

  // The game to keep in step; before the first tick.
  void start(RollbackGame& game) { game_ = &game; }
  // This side has loaded its match and waits to start it. From here on its
  // packets tell the peer so, and service() keeps sending them.
  void enterMatch(int64_t nowMs);
  // Both sides are in their match: the first countdown may begin. Until
  // then the other side may be opening its window or loading, so its
  // silence is not counted against it (startTimeoutMs bounds the wait).
  bool started() const { return inMatch_ && peerInMatch_; }
  // One real frame of the running game: reads the network, runs again what
  // was mispredicted, runs the next frame unless it has to wait (reading
  // this side's input then, and only then), sends. True when a new frame ran.
  bool tick(const std::function<uint16_t()>& readInput, int64_t nowMs);
  // The last tick ran no new frame (the peer's inputs are too far behind).
  bool waiting() const { return waiting_; }
  // A frame ended the running part and every input up to it is confirmed;
  // the caller plays what follows (in step on both sides), then resumes.
  bool phaseEndConfirmed() const { return halted_ && confirmed_ >= haltFrame_; }
  void resume();

  // Rematch question number `question` (from 1): this side's vote, and the
  // peer's (none until it arrives).
  void vote(uint16_t question, RematchVote vote);
  RematchVote peerVote(uint16_t question) const;

  // Tells the peer this side leaves (a few copies; the peer's silence
  // check covers their loss).
  void quit();
  SessionEnd ended() const { return ended_; }
  // The frame whose checksums differed.
  int32_t desyncFrame() const { return desyncFrame_; }
  // The peer has said who it is (a valid hello of our protocol).
  bool peerSaidHello() const { return peerHello_; }
  // The peer's build id, once heard (for the mismatch message).
  const std::string& peerBuildId() const { return peerBuildId_; }

  int32_t frame() const { return current_; }
  int32_t confirmedFrame() const { return confirmed_; }
  const SessionStats& stats() const { return stats_; }
  int side() const { return settings_.side; }

 private:
  static constexpr int kRing = 64;
  static constexpr int kSums = 8;
  struct Sum {
    int32_t frame = -1;
    uint32_t value = 0;
  };

  void receive(int64_t nowMs);
  void checkSilence(int64_t nowMs);
  void hangUpOnSilentPeer(int64_t nowMs);
  void handle(const Packet& packet, int64_t nowMs);
  void drop(uint64_t& reason);
  bool acceptFrame(const Packet& packet);
  void sendHandshake();
  void sendFrame();
  void send(Packet& packet);
  void rollBack();
  bool runOne(int32_t frame, bool again);
  void confirm();
  void noteSum(Sum* sums, int32_t frame, uint32_t value);
  void noteRoundTrip(int32_t acked, int64_t nowMs);
  void compareSums();
  void endWith(SessionEnd end, bool tellPeer);
  uint16_t predicted() const;
  static int ring(int32_t frame) { return frame & (kRing - 1); }

  KDatagramLink& link_;
  SessionSettings settings_;
  RollbackGame* game_ = nullptr;
  MatchSetUp setUp_;
  bool haveSetUp_ = false;
  bool peerHello_ = false;
  bool peerReady_ = false;
  bool connected_ = false;
  bool inMatch_ = false;
  bool peerInMatch_ = false;
  int64_t enteredMs_ = 0;
  int64_t peerArrivedMs_ = -1;  // the transport's peer, before its hello
  std::string peerBuildId_;

  uint16_t local_[kRing] = {};
  uint16_t remote_[kRing] = {};
  uint16_t used_[kRing] = {};  // the remote input each frame last ran with
  int64_t readMs_[kRing];      // when each local input was read
  int32_t localKnown_;         // last frame with a local input
  int32_t remoteKnown_ = -1;   // last frame of remote inputs without a gap
  int32_t peerAck_ = -1;       // last local frame the peer holds
  int32_t current_ = 0;        // next frame to run
  int32_t confirmed_ = -1;
  int32_t firstWrong_ = -1;
  bool halted_ = false;
  int32_t haltFrame_ = -1;
  bool waiting_ = false;

  Sum localSums_[kSums];
  Sum remoteSums_[kSums];
  Sum lastLocalSum_;
  int32_t desyncFrame_ = -1;

  uint16_t question_ = 0;
  RematchVote vote_ = RematchVote::none;
  uint16_t peerQuestion_ = 0;
  RematchVote peerVote_ = RematchVote::none;

  uint32_t sequence_ = 0;
  uint32_t peerSequence_ = 0;
  int64_t lastHeardMs_ = -1;
  SessionEnd ended_ = SessionEnd::none;
  SessionStats stats_;
  std::vector<uint8_t> buffer_;
  Packet packet_;
};
