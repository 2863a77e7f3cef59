/*
 * Collects the match's confirmed inputs and rematch answers as a MatchFollower and relays them to
 * each watcher's own link. frameConfirmed and rematchAnswered append to frames_ and rematches_
 * until the end is fixed in endFrames_. service then takes each watcher's acknowledgements through
 * receive and handle, and sends it one packet. That packet is a start until the watcher reports
 * started, and afterwards a feed from one past its acknowledged frame. Watchers are only flagged
 * gone, never erased, so numbers from add stay valid; one packet_ and buffer_ are reused for every
 * watcher.
 */
#include "online/WatchFeed.h"

#include <algorithm>

#include "engine/KDatagramLink.h"

namespace {
// A watcher not heard from for this long has gone.
constexpr int64_t kWatcherSilenceMs = 5000;
// close sends each live watcher this many identical leave packets and waits for no reply.
constexpr int kLeaveCopies = 3;
}  // namespace

WatchFeed::WatchFeed(const MatchSetUp& setUp, const std::string& buildId)
    : setUp_(setUp), buildId_(buildId.substr(0, kMaxBuildIdBytes)) {
  // Room for two inputs per frame of a full feed packet, so refilling packet_ in service does not
  // grow it.
  packet_.inputs.reserve(2 * kMaxFeedFrames);
}

int WatchFeed::add(KDatagramLink& link, int64_t nowMs) {
  Watcher w;
  w.link = &link;
  w.lastHeardMs = nowMs;
  watchers_.push_back(w);
  // The number is the watcher's position in watchers_; it stays valid because entries are never
  // removed.
  return static_cast<int>(watchers_.size()) - 1;
}

int WatchFeed::watching() const {
  return static_cast<int>(std::count_if(watchers_.begin(), watchers_.end(), [](const Watcher& w) { return !w.gone; }));
}

bool WatchFeed::delivered() const {
  // With no frames, last is -1, the same as a fresh watcher's held; with no watchers at all the
  // result is true.
  const int32_t last = static_cast<int32_t>(frames_.size()) - 1;
  return std::all_of(watchers_.begin(), watchers_.end(),
                     [last](const Watcher& w) { return w.gone || (w.sawEnd && w.held == last); });
}

void WatchFeed::frameConfirmed(int32_t frame, const uint16_t inputs[2]) {
  // Frames come once each, in order; anything else is not this match's.
  if (frame != static_cast<int32_t>(frames_.size()) || endFrames_ >= 0) return;
  frames_.push_back({inputs[0], inputs[1]});
}

void WatchFeed::rematchAnswered(RematchAnswer answer) {
  if (endFrames_ >= 0) return;
  // rematches_ counts yes answers only; any other answer fixes the end at the frames stored so
  // far.
  if (answer == RematchAnswer::rematch) ++rematches_;
  else matchOver();
}

void WatchFeed::matchOver() {
  // The first call fixes the end; later calls leave it as it is.
  if (endFrames_ < 0) endFrames_ = static_cast<int32_t>(frames_.size());
}

void WatchFeed::close() {
  WatchPacket p;
  p.kind = WatchPacketKind::leave;
  for (Watcher& w : watchers_) {
    if (w.gone) continue;
    for (int i = 0; i < kLeaveCopies; ++i) send(w, p);
    w.gone = true;
  }
}

void WatchFeed::service(int64_t nowMs) {
  for (Watcher& w : watchers_) {
    if (w.gone) continue;
    receive(w, nowMs);
    // receive may have marked the watcher gone (leave, silence, closed link), and then nothing is
    // sent.
    if (w.gone) continue;
    WatchPacket& p = packet_;
    // The start is sent again on every service call until an acknowledgement reports started.
    if (!w.started) {
      p.kind = WatchPacketKind::start;
      p.setUp = setUp_;
      p.buildId = buildId_;
    } else {
      // Everything from the first frame it lacks, as much as a packet holds.
      p.kind = WatchPacketKind::feed;
      p.firstFrame = w.held + 1;
      // Example: 100 frames held by the host, watcher held 29: firstFrame 30, count clamp(70, 0,
      // 64) = 64, frames 30 to 93. When the watcher holds every frame, count is 0 and the packet
      // still carries the answers and the end.
      const int32_t count =
          std::clamp(static_cast<int32_t>(frames_.size()) - p.firstFrame, 0, static_cast<int32_t>(kMaxFeedFrames));
      p.inputs.clear();
      for (int32_t f = p.firstFrame; f < p.firstFrame + count; ++f) {
        p.inputs.push_back(frames_[static_cast<size_t>(f)][0]);
        p.inputs.push_back(frames_[static_cast<size_t>(f)][1]);
      }
      p.rematches = rematches_;
      p.endFrames = endFrames_;
    }
    send(w, p);
  }
}

void WatchFeed::receive(Watcher& w, int64_t nowMs) {
  w.link->Service(0);
  int read = 0;
  WatchPacket p;
  while (!w.gone && receiveWatchPacket(*w.link, read, w.peerSequence, stats_, buffer_, p)) handle(w, p, nowMs);
  // Silence counts from the last accepted acknowledgement; refused packets do not refresh
  // lastHeardMs.
  if (!w.link->PeerConnected() || nowMs - w.lastHeardMs > kWatcherSilenceMs) w.gone = true;
}

void WatchFeed::handle(Watcher& w, const WatchPacket& p, int64_t nowMs) {
  const int32_t sent = static_cast<int32_t>(frames_.size()) - 1;
  if (p.kind == WatchPacketKind::leave) {
    w.gone = true;
    return;
  }
  // A watcher sends acknowledgements only, of what it can have.
  if (p.kind != WatchPacketKind::ack || p.held > sent || (p.sawEnd && endFrames_ < 0)) {
    ++stats_.refused;
    return;
  }
  // Only accepted acknowledgements move peerSequence, so the stale check compares against the last
  // accepted packet.
  w.peerSequence = p.sequence;
  w.lastHeardMs = nowMs;
  w.started = w.started || p.started;
  // held never goes backwards, whatever order acknowledgements arrive in.
  w.held = std::max(w.held, p.held);
  w.sawEnd = w.sawEnd || p.sawEnd;
}

void WatchFeed::send(Watcher& w, WatchPacket& p) {
  // The first packet is numbered 1, since a receiver treats a last sequence of 0 as nothing taken
  // yet.
  p.sequence = ++w.sequence;
  encodeWatchPacket(p, buffer_);
  w.link->Send(buffer_.data(), buffer_.size());
  w.link->Flush();
  stats_.bytesSent += buffer_.size();
}
