// The host's side of watching: it keeps the match's confirmed inputs and
// rematch answers (no rollback reaches a watcher) and passes them on to
// every watcher over the watcher's own link, each from the first frame it
// lacks, so a watcher that came late catches up from the start. Watchers
// come and go without the match noticing: what they send is only
// acknowledgements, checked like every packet from the network.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "online/OnlineMatch.h"
#include "online/WatchPacket.h"

class KDatagramLink;

// Refused: a feed or start sent to the host, an acknowledgement of frames
// never sent or of an end not yet told.
struct WatchFeedStats : WatchDrops {
  uint64_t bytesSent = 0;
};

class WatchFeed : public MatchFollower {
 public:
  WatchFeed(const MatchSetUp& setUp, const std::string& buildId);

  // A watcher on `link`, which must outlive the feed's use of it (until
  // gone() or the feed's end); returns its number.
  int add(KDatagramLink& link, int64_t nowMs);
  // Reads every watcher's packets and sends each what it lacks.
  void service(int64_t nowMs);
  // The match is over after the frames confirmed so far (a rematch answer
  // of end says so by itself).
  void matchOver();
  // The host stops feeding: every watcher still there is told.
  void close();
  // The watcher left, went silent or its link closed: nothing more is sent.
  bool gone(int watcher) const { return watchers_[static_cast<size_t>(watcher)].gone; }
  int watching() const;
  // Every watcher still there holds the whole match and its end.
  bool delivered() const;
  const WatchFeedStats& stats() const { return stats_; }

  // MatchFollower
  void frameConfirmed(int32_t frame, const uint16_t inputs[2]) override;
  void rematchAnswered(RematchAnswer answer) override;

 private:
  struct Watcher {
    KDatagramLink* link = nullptr;
    int64_t lastHeardMs = 0;
    uint32_t sequence = 0;
    uint32_t peerSequence = 0;
    int32_t held = -1;
    bool started = false;
    bool sawEnd = false;
    bool gone = false;
  };
  void receive(Watcher& w, int64_t nowMs);
  void handle(Watcher& w, const WatchPacket& p, int64_t nowMs);
  void send(Watcher& w, WatchPacket& p);

  MatchSetUp setUp_;
  std::string buildId_;
  std::vector<std::array<uint16_t, 2>> frames_;
  uint16_t rematches_ = 0;
  int32_t endFrames_ = -1;
  std::vector<Watcher> watchers_;
  WatchFeedStats stats_;
  std::vector<uint8_t> buffer_;
  WatchPacket packet_;
};
