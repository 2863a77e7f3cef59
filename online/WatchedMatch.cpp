/*
 * Replays the host's confirmed match through MatchFlow, acting as its MatchInput. boardInput hands
 * out received frames, pause advances played_, and rematch repeats the host's answers. receive,
 * handle and takeFeed fill frames_, rematches_ and endFrames_ from the host's packets. frame steps
 * the flow only when canStep finds the next input held, and acknowledges after each call. The
 * order is service until it returns true, then setUp once, then frame each real frame until it
 * returns false. flow_ reads inputs through recorder_, which is built on this object and replay_.
 */
#include "online/WatchedMatch.h"

#include <algorithm>

#include "board/Board.h"
#include "engine/KDatagramLink.h"
#include "engine/KRandom.h"
#include "match/Replay.h"
#include "online/OnlineMatch.h"

namespace {
// Nothing from the host for this long ends the watching.
constexpr int64_t kHostSilenceMs = 5000;
constexpr int kLeaveCopies = 3;
}  // namespace

const char* watchEndMessage(WatchEnd end) {
  switch (end) {
    case WatchEnd::none:
    // over is a normal end, so it has no message.
    case WatchEnd::over: return "";
    case WatchEnd::hostLost: return "Connection to the host lost";
    case WatchEnd::hostLeft: return "The host stopped the match";
    case WatchEnd::otherRules: return "The host's game plays by other rules: both need the same version";
    case WatchEnd::left: return "You stopped watching";
  }
  return "";
}

WatchedMatch::WatchedMatch(KDatagramLink& link, MatchState& state, MatchScreen& screen, const std::string& buildId)
    : link_(link), screen_(screen), recorder_(*this, replay_), flow_(state, screen, recorder_), buildId_(buildId.substr(0, kMaxBuildIdBytes)) {
  buffer_.reserve(kMaxWatchPacketBytes);
}

bool WatchedMatch::service(int64_t nowMs) {
  receive(nowMs);
  if (end_ == WatchEnd::none) acknowledge();
  // False covers both still waiting and ended; end() tells them apart.
  return haveSetUp_ && end_ == WatchEnd::none;
}

void WatchedMatch::setUp() {
  KRandom::Use random(flow_.state().random);
  // The players' machines draw the same numbers from here on.
  KRandom::Seed(setUp_.seed);
  const MatchConfig config = onlineMatchConfig(setUp_);
  // The replay header is taken from the same config before the flow sets the match up.
  replay_ = replayHeader(config);
  flow_.setUpMatch(config);
}

bool WatchedMatch::frame(int64_t nowMs) {
  KRandom::Use random(flow_.state().random);
  receive(nowMs);
  if (end_ != WatchEnd::none) return false;
  if (canStep()) {
    if (!flow_.step()) {
      // A false step means the match finished; the recorder gets the final state so replay_ holds
      // the result.
      recorder_.finish(flow_.state());
      end_ = WatchEnd::over;
      // The host need not wait for our last acknowledgement.
      leave();
      return false;
    }
  } else {
    screen_.showWaiting();
    screen_.flip();
  }
  // Sent even while waiting, so the host keeps hearing from this side and knows what to send.
  acknowledge();
  return end_ == WatchEnd::none;
}

void WatchedMatch::leave() {
  WatchPacket p;
  p.kind = WatchPacketKind::leave;
  for (int i = 0; i < kLeaveCopies; ++i) send(p);
  // An earlier end is kept, so a finished match stays over after its own leave.
  if (end_ == WatchEnd::none) end_ = WatchEnd::left;
}

bool WatchedMatch::canStep() const {
  const bool ended = endFrames_ >= 0;
  switch (flow_.state().phase) {
    // Steps when the next frame's inputs are held, or once the end is known and reached. Example:
    // endFrames_ 500, played_ 500: step, and escape then returns true.
    case MatchPhase::play: return played_ < static_cast<int32_t>(frames_.size()) || (ended && played_ >= endFrames_);
    // A yes answer is still owed while asked_ < rematches_; once the end is known, rematch can
    // answer end.
    case MatchPhase::question: return asked_ < rematches_ || ended;
    default: return true;
  }
}

bool WatchedMatch::escape(MatchScreen&) { return endFrames_ >= 0 && played_ >= endFrames_; }

BoardInput WatchedMatch::boardInput(const Board& board) {
  BoardInput in;
  // Side 0 reads the left input and every other side the right, from the frame at played_.
  in.bits = frames_[static_cast<size_t>(played_)][board.side() == 0 ? 0 : 1];
  return in;
}

bool WatchedMatch::pause(MatchScreen&) {
  // played_ advances here, so each pause call counts one frame shown; play is never paused.
  ++played_;
  return false;
}

RematchAnswer WatchedMatch::rematch(MatchScreen&) {
  ++asked_;
  // Example: rematches_ 2 gives yes on the first and second questions and end on the third.
  return asked_ <= rematches_ ? RematchAnswer::rematch : RematchAnswer::end;
}

uint32_t WatchedMatch::roundSeed(const Board& board, int32_t round) {
  return onlineRoundSeed(setUp_, board.side(), round);
}

void WatchedMatch::receive(int64_t nowMs) {
  // The silence clock starts at the first call, not at zero.
  if (lastHeardMs_ < 0) lastHeardMs_ = nowMs;
  link_.Service(0);
  int read = 0;
  WatchPacket p;
  while (end_ == WatchEnd::none && receiveWatchPacket(link_, read, peerSequence_, stats_, buffer_, p)) handle(p, nowMs);
  // A host that has sent the whole match may go: what is left plays on.
  const bool whole = endFrames_ >= 0 && static_cast<int32_t>(frames_.size()) == endFrames_;
  if (end_ == WatchEnd::none && !whole && (nowMs - lastHeardMs_ > kHostSilenceMs || !link_.PeerConnected()))
    end_ = WatchEnd::hostLost;
}

void WatchedMatch::handle(const WatchPacket& p, int64_t nowMs) {
  switch (p.kind) {
    case WatchPacketKind::start:
      if (haveSetUp_) {
        // A repeated start must match the first; a different one is refused and does not count as
        // hearing from the host.
        if (!(p.setUp == setUp_)) {
          ++stats_.refused;
          return;
        }
      } else if (p.buildId != buildId_) {
        end_ = WatchEnd::otherRules;
        return;
      } else {
        setUp_ = p.setUp;
        haveSetUp_ = true;
      }
      break;
    case WatchPacketKind::feed:
      if (!takeFeed(p)) {
        ++stats_.refused;
        return;
      }
      break;
    case WatchPacketKind::leave:
      // A leave before the whole match arrived ends the watching; after it, the rest plays on. A
      // leave never refreshes the sequence or the clock.
      if (endFrames_ < 0 || static_cast<int32_t>(frames_.size()) < endFrames_) end_ = WatchEnd::hostLeft;
      return;
    case WatchPacketKind::ack:
      ++stats_.refused;
      return;
  }
  // Only accepted start and feed packets reach here.
  peerSequence_ = p.sequence;
  lastHeardMs_ = nowMs;
}

bool WatchedMatch::takeFeed(const WatchPacket& p) {
  const int32_t held = static_cast<int32_t>(frames_.size());
  const int32_t count = static_cast<int32_t>(p.inputs.size() / 2);
  // Example: 40 held, packet from frame 30 with 20 frames: last 50, frames 40 to 49 are copied
  // from input index 20. A packet from frame 45 would leave a gap and is refused.
  const int32_t last = p.firstFrame + count;  // frames known after this packet
  // The set-up first; no gap after what is held; answers and the end only
  // ever grow, and the end holds every frame.
  if (!haveSetUp_ || p.firstFrame > held || p.rematches < rematches_) return false;
  if (endFrames_ >= 0 && p.endFrames != endFrames_) return false;
  // held counts too because the packet may start and end before what is already held.
  if (p.endFrames >= 0 && std::max(last, held) > p.endFrames) return false;
  // The match may not grow past what a replay can hold.
  if (static_cast<uint32_t>(last) > kReplayMaxFrames) return false;
  for (int32_t f = held; f < last; ++f) {
    const size_t i = 2 * static_cast<size_t>(f - p.firstFrame);
    frames_.push_back({p.inputs[i], p.inputs[i + 1]});
  }
  rematches_ = p.rematches;
  // Once set, the end cannot change, by the check above.
  endFrames_ = p.endFrames;
  return true;
}

void WatchedMatch::acknowledge() {
  WatchPacket p;
  p.kind = WatchPacketKind::ack;
  p.held = static_cast<int32_t>(frames_.size()) - 1;
  p.started = haveSetUp_;
  p.sawEnd = endFrames_ >= 0;
  send(p);
}

void WatchedMatch::send(WatchPacket& p) {
  p.sequence = ++sequence_;
  encodeWatchPacket(p, buffer_);
  link_.Send(buffer_.data(), buffer_.size());
  link_.Flush();
}
