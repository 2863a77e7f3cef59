// A match against a player on another machine: the shared match flow, its
// running frames kept in step by a RollbackSession. Only the running
// frames of a round are rolled back; the frame that ends a round is acted
// on once both players' inputs up to it are confirmed, and what follows
// (closing animation, rematch question, the next countdown) needs no input
// and runs the same on both machines. Each real frame draws the newest
// frame once; frames run again after a rollback are neither drawn nor
// heard, so a sound plays once, when its frame first runs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "match/MatchFlow.h"
#include "match/MatchInput.h"
#include "match/Replay.h"
#include "match/ReplayInput.h"
#include "online/OnlinePlayer.h"
#include "online/RollbackSession.h"

class Board;

// Told of a match as its inputs are confirmed, in the order the recording
// takes them: what a watcher needs to run the same match.
class MatchFollower {
 public:
  virtual ~MatchFollower() = default;
  // Both sides' inputs of running frame `frame` (from 0), once final.
  virtual void frameConfirmed(int32_t frame, const uint16_t inputs[2]) = 0;
  virtual void rematchAnswered(RematchAnswer answer) = 0;
};

// The match the host's set-up asks for, and the seed of each Board round:
// every machine of the match (players and watchers) plays from these.
MatchConfig onlineMatchConfig(const MatchSetUp& setUp);
uint32_t onlineRoundSeed(const MatchSetUp& setUp, int side, int32_t round);

class OnlineMatch : private RollbackGame, private MatchInput {
 public:
  // `clock` gives milliseconds for the session's silence check.
  OnlineMatch(MatchState& state, MatchScreen& screen, RollbackSession& session, OnlinePlayer& player,
              int64_t (*clock)());

  // After the handshake: the host's set-up in place, the match loaded. The
  // first countdown runs in frame() once both players are in their match.
  void setUp();
  // One real frame, shown: false once the match is over (decided, left,
  // lost).
  bool frame();
  // Frames until the match is over.
  void play();

  // Called with each frame's number (from 1) right after it runs; the
  // returned text is written to `trace` when the frame is confirmed.
  void setTrace(FILE* trace, std::function<std::string(int64_t)> line);
  // Told of every confirmed frame and rematch answer from now on; null: none.
  void setFollower(MatchFollower* follower) { follower_ = follower; }

  // The match as played: set-up, seeds, both sides' confirmed inputs.
  const Replay& replay() const { return replay_; }
  // How the match ended for this side: none when decided by play.
  SessionEnd end() const { return session_.ended(); }
  bool decided() const { return flow_.state().matchOver != 0; }
  int64_t framesConfirmed() const { return session_.confirmedFrame() + 1; }

  // The match state now.
  MatchState& state() { return flow_.state(); }

 private:
  // The flow's inputs as confirmed, for the recording.
  class Confirmed : public MatchInput {
   public:
    bool escape(MatchScreen&) override { return leaving; }
    BoardInput boardInput(const Board& board) override;
    bool pause(MatchScreen&) override { return false; }
    RematchAnswer rematch(MatchScreen&) override { return answer; }
    uint32_t roundSeed(const Board&, int32_t) override { return seed; }
    BoardInput inputs[2];
    RematchAnswer answer = RematchAnswer::end;
    uint32_t seed = 0;
    bool leaving = false;
  };

  // RollbackGame
  void saveState(int32_t frame) override;
  void loadState(int32_t frame) override;
  bool runFrame(int32_t frame, const uint16_t inputs[2], bool again) override;
  uint32_t checksum() override;
  uint32_t savedChecksum(int32_t frame) override;
  void frameConfirmed(int32_t frame) override;
  // MatchInput
  BoardInput boardInput(const Board& board) override;
  bool pause(MatchScreen&) override { return false; }
  RematchAnswer rematch(MatchScreen& screen) override;
  uint32_t roundSeed(const Board& board, int32_t round) override;

  void closeRecordedFrame();
  bool flowFrame();
  RematchAnswer awaitPeerVote();

  static constexpr int kStates = 16;

  Board& left_;
  Board& right_;
  MatchScreen& screen_;
  RollbackSession& session_;
  OnlinePlayer& player_;
  int64_t (*clock_)();
  MatchFlow flow_;
  MatchState states_[kStates];
  uint16_t frameInputs_[2] = {0, 0};
  uint16_t ranInputs_[kStates][2] = {};
  std::string lines_[kStates];
  FILE* trace_ = nullptr;
  MatchFollower* follower_ = nullptr;
  std::function<std::string(int64_t)> traceLine_;
  uint16_t question_ = 0;
  bool frameOpen_ = false;
  Replay replay_;
  Confirmed confirmed_;
  RecordingInput recorder_;
};
