#include "online/RollbackSession.h"

#include <algorithm>
#include <iterator>

#include "engine/KDatagramLink.h"

namespace {
constexpr int kQuitCopies = 3;
// The joiner's last word of the handshake; it may open its window before
// the host answers, so it is not repeated later.
constexpr int kReadyCopies = 3;
// How far past our own inputs a peer's frames may reach: its lead over the
// inputs it holds, its input delay and a frame of slack.
int32_t inputWindow(const SessionSettings& s) { return s.maxRollback + kMaxInputDelay + 2; }
}  // namespace

const char* sessionEndMessage(SessionEnd end) {
  switch (end) {
    case SessionEnd::none: return "";
    case SessionEnd::connectionLost: return "Connection lost";
    case SessionEnd::peerLeft: return "Your opponent left the match";
    case SessionEnd::localQuit: return "You left the match";
    case SessionEnd::desync: return "The two games went out of step; the match was stopped (replays kept)";
    case SessionEnd::versionMismatch: return "The other player's game plays by other rules: both need the same version";
  }
  return "";
}

RollbackSession::RollbackSession(KDatagramLink& link, const SessionSettings& settings)
    : link_(link), settings_(settings) {
  settings_.inputDelay = std::clamp(settings_.inputDelay, 0, kMaxInputDelay);
  settings_.maxRollback = std::clamp(settings_.maxRollback, 1, kRing / 4);
  if (settings_.checksumInterval < 1) settings_.checksumInterval = 1;
  // The first frames run with no input on this side (the delay's length).
  localKnown_ = settings_.inputDelay - 1;
  std::fill(std::begin(readMs_), std::end(readMs_), -1);
  packet_.inputs.reserve(kMaxPacketInputs);
  buffer_.reserve(kMaxPacketBytes);
}

void RollbackSession::setHostSetUp(const MatchSetUp& setUp) {
  setUp_ = setUp;
  haveSetUp_ = true;
}

void RollbackSession::service(int64_t nowMs) {
  if (ended_ != SessionEnd::none) return;
  receive(nowMs);
  if (ended_ != SessionEnd::none) return;
  if (!connected_) {
    hangUpOnSilentPeer(nowMs);
    sendHandshake();
    connected_ = peerHello_ && haveSetUp_ && (settings_.side == 1 ? !settings_.acceptByHand : peerReady_);
  } else if (inMatch_) {
    sendFrame();
  }
  // Out now: the caller may be about to block (open its window, load).
  link_.Flush();
}

void RollbackSession::enterMatch(int64_t nowMs) {
  if (inMatch_) return;
  inMatch_ = true;
  enteredMs_ = nowMs;
}

void RollbackSession::hangUpOnSilentPeer(int64_t nowMs) {
  if (settings_.side != 0 || peerHello_ || !link_.PeerConnected()) {
    peerArrivedMs_ = -1;
    return;
  }
  if (peerArrivedMs_ < 0) peerArrivedMs_ = nowMs;
  if (nowMs - peerArrivedMs_ < settings_.helloTimeoutMs) return;
  link_.DropPeer();
  peerArrivedMs_ = -1;
  ++stats_.peersHungUp;
}

void RollbackSession::receive(int64_t nowMs) {
  if (lastHeardMs_ < 0) lastHeardMs_ = nowMs;
  link_.Service(0);
  int read = 0;
  while (link_.Receive(buffer_)) {
    ++stats_.packetsReceived;
    if (++read > settings_.maxPacketsPerCall) {
      drop(stats_.overRate);
      continue;
    }
    if (!decodePacket(buffer_.data(), buffer_.size(), packet_)) {
      drop(stats_.malformed);
      continue;
    }
    handle(packet_, nowMs);
    if (ended_ != SessionEnd::none) return;
  }
  checkSilence(nowMs);
}

void RollbackSession::checkSilence(int64_t nowMs) {
  // Before the match starts a closed link ends the wait at once; later a
  // peer that closes after its last vote has done nothing wrong.
  if (peerHello_ && !started() && !link_.PeerConnected()) {
    endWith(SessionEnd::connectionLost, false);
    return;
  }
  if (inMatch_ && !peerInMatch_) {
    if (nowMs - enteredMs_ > settings_.startTimeoutMs) endWith(SessionEnd::connectionLost, false);
    return;
  }
  // Silence counts while both sides serve the link: in their dialogs, and
  // once both are in the match. A peer that closed its end is noticed by
  // its silence too: the packets it sent before may still be on their way.
  const bool bothServing = connected_ ? started() : peerHello_;
  if (bothServing && nowMs - lastHeardMs_ > settings_.silenceMs) endWith(SessionEnd::connectionLost, false);
}

void RollbackSession::drop(uint64_t& reason) {
  ++reason;
  ++stats_.packetsDropped;
}

void RollbackSession::handle(const Packet& p, int64_t nowMs) {
  // Packet numbers only grow: an older or repeated one is stale or replayed.
  if (peerSequence_ != 0 && p.sequence <= peerSequence_) {
    drop(stats_.stale);
    return;
  }
  // Nothing counts from a peer that has not said who it is.
  if (!peerHello_ && p.kind != PacketKind::hello) {
    drop(stats_.refused);
    return;
  }
  switch (p.kind) {
    case PacketKind::hello:
      if (p.version != kProtocolVersion || p.buildId != settings_.buildId) {
        peerBuildId_ = p.buildId;
        endWith(SessionEnd::versionMismatch, true);
        return;
      }
      peerBuildId_ = p.buildId;
      peerHello_ = true;
      break;
    case PacketKind::setUp:
      // Only the host sets the match up, and only before it starts.
      if (settings_.side != 1 || connected_) {
        drop(stats_.refused);
        return;
      }
      setUp_ = p.setUp;
      haveSetUp_ = true;
      break;
    case PacketKind::ready:
      if (settings_.side != 0) {
        drop(stats_.refused);
        return;
      }
      peerReady_ = true;
      break;
    case PacketKind::frame: {
      const int32_t acked = peerAck_;
      if (!acceptFrame(p)) {
        drop(stats_.refused);
        return;
      }
      if (peerAck_ > acked) noteRoundTrip(peerAck_, nowMs);
      // Frames are sent only from within the match.
      peerReady_ = true;
      peerInMatch_ = true;
      break;
    }
    case PacketKind::quit:
      endWith(p.reason == QuitReason::desync ? SessionEnd::desync : SessionEnd::peerLeft, false);
      return;
  }
  peerSequence_ = p.sequence;
  lastHeardMs_ = nowMs;
}

bool RollbackSession::acceptFrame(const Packet& p) {
  const int32_t count = static_cast<int32_t>(p.inputs.size());
  const int32_t last = p.firstFrame + count - 1;
  // Acknowledging inputs never sent, a gap after the inputs we hold, frames
  // too far ahead or a checksum of a frame we cannot have reached: refused.
  if (p.ack > localKnown_ || p.checksumFrame > localKnown_ + inputWindow(settings_)) return false;
  if (count > 0 && (p.firstFrame > remoteKnown_ + 1 || last > localKnown_ + inputWindow(settings_))) return false;
  peerAck_ = std::max(peerAck_, p.ack);
  for (int32_t f = remoteKnown_ + 1; f <= last; ++f) {
    const uint16_t input = p.inputs[static_cast<size_t>(f - p.firstFrame)];
    remote_[ring(f)] = input;
    if (f < current_ && input != used_[ring(f)] && (firstWrong_ < 0 || f < firstWrong_)) firstWrong_ = f;
  }
  remoteKnown_ = std::max(remoteKnown_, last);
  if (p.checksumFrame >= 0) {
    noteSum(remoteSums_, p.checksumFrame, p.checksum);
    compareSums();
  }
  if (p.question > peerQuestion_ || (p.question == peerQuestion_ && p.vote != RematchVote::none)) {
    peerQuestion_ = p.question;
    peerVote_ = p.vote;
  }
  return true;
}

void RollbackSession::send(Packet& p) {
  p.version = kProtocolVersion;
  p.sequence = ++sequence_;
  encodePacket(p, buffer_);
  link_.Send(buffer_.data(), buffer_.size());
  ++stats_.packetsSent;
  stats_.bytesSent += buffer_.size();
}

void RollbackSession::sendHandshake() {
  Packet p;
  p.kind = PacketKind::hello;
  p.buildId = settings_.buildId.substr(0, kMaxBuildIdBytes);
  send(p);
  if (settings_.side == 0) {
    p.kind = PacketKind::setUp;
    p.setUp = setUp_;
    send(p);
  } else if (haveSetUp_ && peerHello_ && !settings_.acceptByHand) {
    p.kind = PacketKind::ready;
    for (int i = 0; i < kReadyCopies; ++i) send(p);
  }
}

void RollbackSession::sendFrame() {
  Packet& p = packet_;
  p.kind = PacketKind::frame;
  p.ack = remoteKnown_;
  // Every input the peer has not acknowledged, oldest first.
  p.firstFrame = peerAck_ + 1;
  const int32_t count = std::min(localKnown_ - peerAck_, kMaxPacketInputs);
  p.inputs.resize(static_cast<size_t>(std::max(count, 0)));
  for (int32_t i = 0; i < count; ++i) p.inputs[static_cast<size_t>(i)] = local_[ring(p.firstFrame + i)];
  p.checksumFrame = lastLocalSum_.frame;
  p.checksum = lastLocalSum_.value;
  p.question = question_;
  p.vote = vote_;
  send(p);
}

uint16_t RollbackSession::predicted() const { return remoteKnown_ >= 0 ? remote_[ring(remoteKnown_)] : 0; }

bool RollbackSession::runOne(int32_t frame, bool again) {
  game_->saveState(frame);
  uint16_t inputs[2];
  const uint16_t remote = frame <= remoteKnown_ ? remote_[ring(frame)] : predicted();
  used_[ring(frame)] = remote;
  inputs[settings_.side] = local_[ring(frame)];
  inputs[1 - settings_.side] = remote;
  const bool phaseEnd = game_->runFrame(frame, inputs, again);
  if (phaseEnd) {
    halted_ = true;
    haltFrame_ = frame;
  }
  return phaseEnd;
}

void RollbackSession::rollBack() {
  if (firstWrong_ < 0) return;
  const int32_t from = firstWrong_;
  const int32_t end = current_;
  firstWrong_ = -1;
  ++stats_.rollbacks;
  stats_.longestRollback = std::max(stats_.longestRollback, end - from);
  game_->loadState(from);
  halted_ = false;
  for (int32_t f = from; f < end; ++f) {
    ++stats_.framesRunAgain;
    if (runOne(f, true)) {
      current_ = f + 1;
      break;
    }
  }
}

void RollbackSession::confirm() {
  const int32_t limit = std::min(remoteKnown_, current_ - 1);
  while (confirmed_ < limit) {
    const int32_t f = ++confirmed_;
    game_->frameConfirmed(f);
    if (f % settings_.checksumInterval != 0) continue;
    // The state after frame f: the live one, or the one kept for f + 1.
    lastLocalSum_ = {f, f + 1 == current_ ? game_->checksum() : game_->savedChecksum(f + 1)};
    noteSum(localSums_, f, lastLocalSum_.value);
    compareSums();
    if (ended_ != SessionEnd::none) return;
  }
}

bool RollbackSession::tick(const std::function<uint16_t()>& readInput, int64_t nowMs) {
  waiting_ = false;
  if (ended_ != SessionEnd::none || !game_) return false;
  receive(nowMs);
  if (ended_ != SessionEnd::none) return false;
  rollBack();
  bool ran = false;
  if (!halted_ && current_ - remoteKnown_ <= settings_.maxRollback) {
    // This frame's reading takes effect inputDelay frames later.
    const int32_t target = current_ + settings_.inputDelay;
    const uint16_t localInput = readInput() & kInputMask;
    while (localKnown_ < target) {
      local_[ring(++localKnown_)] = localInput;
      readMs_[ring(localKnown_)] = nowMs;
    }
    runOne(current_, false);
    ++current_;
    ran = true;
  }
  confirm();
  if (ended_ == SessionEnd::none) sendFrame();
  link_.Flush();
  waiting_ = !ran && !halted_;
  if (waiting_) ++stats_.waitingTicks;
  return ran;
}

void RollbackSession::resume() {
  halted_ = false;
  haltFrame_ = -1;
}

void RollbackSession::vote(uint16_t question, RematchVote vote) {
  question_ = question;
  vote_ = vote;
}

RematchVote RollbackSession::peerVote(uint16_t question) const {
  return peerQuestion_ == question ? peerVote_ : RematchVote::none;
}

void RollbackSession::noteRoundTrip(int32_t acked, int64_t nowMs) {
  // The ring may have moved past an old acknowledgement.
  if (acked <= localKnown_ - kRing) return;
  int64_t& readAt = readMs_[ring(acked)];
  if (readAt < 0) return;
  const int32_t sample = static_cast<int32_t>(std::min<int64_t>(nowMs - readAt, 60000));
  readAt = -1;
  // As TCP smooths its round trip: an eighth of each new sample.
  int32_t& rtt = stats_.roundTripMs;
  rtt = rtt < 0 ? sample : rtt + (sample - rtt) / 8;
}

void RollbackSession::noteSum(Sum* sums, int32_t frame, uint32_t value) {
  Sum& slot = sums[(frame / settings_.checksumInterval) % kSums];
  slot.frame = frame;
  slot.value = value;
}

void RollbackSession::compareSums() {
  for (const Sum& mine : localSums_) {
    if (mine.frame < 0) continue;
    const Sum& theirs = remoteSums_[(mine.frame / settings_.checksumInterval) % kSums];
    if (theirs.frame == mine.frame && theirs.value != mine.value) {
      desyncFrame_ = mine.frame;
      endWith(SessionEnd::desync, true);
      return;
    }
  }
}

void RollbackSession::quit() {
  endWith(SessionEnd::localQuit, true);
}

void RollbackSession::endWith(SessionEnd end, bool tellPeer) {
  if (ended_ != SessionEnd::none) return;
  ended_ = end;
  if (!tellPeer) return;
  // A few copies, as anything sent may be lost: a desync stops both sides,
  // leaving ends the peer's match, and a mismatch repeats our Hello so the
  // peer shows the same message.
  Packet p;
  p.kind = end == SessionEnd::versionMismatch ? PacketKind::hello : PacketKind::quit;
  p.reason = end == SessionEnd::desync ? QuitReason::desync : QuitReason::left;
  p.buildId = settings_.buildId.substr(0, kMaxBuildIdBytes);
  for (int i = 0; i < kQuitCopies; ++i) send(p);
  link_.Flush();
}
