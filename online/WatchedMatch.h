// A watcher's match: the same match as the players', run a little behind
// from the confirmed inputs the host passes on (WatchFeed), through the
// shared match flow, as a recording plays. Nothing is predicted and
// nothing rolls back; a frame whose inputs have not come waits. The
// watcher may leave at any time: the players' match does not notice.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "match/MatchFlow.h"
#include "match/MatchInput.h"
#include "match/Replay.h"
#include "match/ReplayInput.h"
#include "online/WatchPacket.h"

class KDatagramLink;

enum class WatchEnd {
  none,
  over,        // the whole match was shown
  hostLost,    // nothing heard for a while
  hostLeft,    // the host stopped feeding
  otherRules,  // the host plays by other rules
  left,        // this side left
};

// The message a watcher reads for an end, empty for none and over.
const char* watchEndMessage(WatchEnd end);

// Refused: a gap after the frames held, a changed set-up or end, fewer
// rematch answers than before, a packet only a watcher sends.
using WatchStats = WatchDrops;

class WatchedMatch : private MatchInput {
 public:
  // `buildId`: this side's rules version (rulesVersion()).
  WatchedMatch(KDatagramLink& link, MatchState& state, MatchScreen& screen, const std::string& buildId);

  // Before the match: reads the host's packets and says this side is
  // here. True once the set-up has come (then setUp()).
  bool service(int64_t nowMs);
  // Loads the match from the host's set-up.
  void setUp();
  // One real frame: reads the network, runs the next frame of the match
  // when its inputs are there (or shows the wait), acknowledges. False
  // once the match is over or the watching ended. A caller far behind
  // (behind()) may call it more than once a real frame.
  bool frame(int64_t nowMs);
  // Tells the host this side leaves.
  void leave();

  WatchEnd end() const { return end_; }
  // Frames held but not yet shown: far behind, the caller may hurry.
  int32_t behind() const { return static_cast<int32_t>(frames_.size()) - played_; }
  int32_t framesShown() const { return played_; }
  bool decided() const { return flow_.state().matchOver != 0; }
  // The match as shown so far, recorded as the players' games record it;
  // whole (with its result) once end() is over.
  const Replay& replay() const { return replay_; }
  const WatchStats& stats() const { return stats_; }

 private:
  // MatchInput
  bool escape(MatchScreen&) override;
  BoardInput boardInput(const Board& board) override;
  bool pause(MatchScreen&) override;
  RematchAnswer rematch(MatchScreen&) override;
  uint32_t roundSeed(const Board& board, int32_t round) override;

  void receive(int64_t nowMs);
  void handle(const WatchPacket& p, int64_t nowMs);
  bool takeFeed(const WatchPacket& p);
  bool canStep() const;
  void acknowledge();
  void send(WatchPacket& p);

  KDatagramLink& link_;
  MatchScreen& screen_;
  Replay replay_;
  RecordingInput recorder_;
  MatchFlow flow_;
  std::string buildId_;
  bool haveSetUp_ = false;
  MatchSetUp setUp_;
  std::vector<std::array<uint16_t, 2>> frames_;
  uint16_t rematches_ = 0;
  int32_t endFrames_ = -1;
  int32_t played_ = 0;
  uint16_t asked_ = 0;
  int64_t lastHeardMs_ = -1;
  WatchEnd end_ = WatchEnd::none;
  uint32_t sequence_ = 0;
  uint32_t peerSequence_ = 0;
  WatchStats stats_;
  std::vector<uint8_t> buffer_;
};
