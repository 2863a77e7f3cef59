#include "online/OnlineMatch.h"

#include "board/Board.h"
#include "board/PieceQueue.h"
#include "engine/KRandom.h"
#include "match/MatchValues.h"

MatchConfig onlineMatchConfig(const MatchSetUp& s) {
  MatchConfig config;
  config.mode = twoPlayers;
  config.scenery = s.scenery;
  config.rules.ruleSet = ruleSetForGameType(s.gameType);
  config.rules.difficulty = s.difficulty;
  config.rules.setGroupSize(s.groupSize);
  return config;
}

uint32_t onlineRoundSeed(const MatchSetUp& setUp, int side, int32_t round) {
  return setUp.seed + 100u * static_cast<uint32_t>(round) + static_cast<uint32_t>(side);
}

BoardInput OnlineMatch::Confirmed::boardInput(const Board& board) { return inputs[board.side() == 0 ? 0 : 1]; }

OnlineMatch::OnlineMatch(MatchState& state, MatchScreen& screen, RollbackSession& session, OnlinePlayer& player,
                         int64_t (*clock)())
    : left_(state.left),
      right_(state.right),
      screen_(screen),
      session_(session),
      player_(player),
      clock_(clock),
      flow_(state, screen, *this),
      recorder_(confirmed_, replay_) {}

void OnlineMatch::setTrace(FILE* trace, std::function<std::string(int64_t)> line) {
  trace_ = trace;
  traceLine_ = std::move(line);
}

void OnlineMatch::setUp() {
  // Draws go to this match's generator, whichever match was made last.
  KRandom::Use random(flow_.state().random);
  const MatchConfig config = onlineMatchConfig(session_.setUp());
  // Both machines draw the same numbers from here on.
  KRandom::Seed(session_.setUp().seed);
  replay_ = replayHeader(config);
  session_.start(*this);
  flow_.setUpMatch(config);
  session_.enterMatch(clock_());
  // Each player steers their own well with the one-player keys and the
  // first gamepad.
  (session_.side() == 0 ? left_ : right_).setKeys(2, vsComputer);
}

uint32_t OnlineMatch::roundSeed(const Board& board, int32_t round) {
  confirmed_.seed = onlineRoundSeed(session_.setUp(), board.side(), round);
  return recorder_.roundSeed(board, round);
}

BoardInput OnlineMatch::boardInput(const Board& board) {
  BoardInput in;
  in.bits = frameInputs_[board.side() == 0 ? 0 : 1];
  return in;
}

void OnlineMatch::saveState(int32_t frame) { states_[frame % kStates] = flow_.state(); }

void OnlineMatch::loadState(int32_t frame) { flow_.state() = states_[frame % kStates]; }

bool OnlineMatch::runFrame(int32_t frame, const uint16_t inputs[2], bool again) {
  const int slot = frame % kStates;
  for (int side = 0; side < 2; ++side) frameInputs_[side] = ranInputs_[slot][side] = inputs[side];
  const MatchFrameView view = flow_.stepFrame();
  if (!again) screen_.drawMatchFrame(view);
  const bool roundOver = flow_.settleFrame();
  if (!again) flow_.playFrameSounds(view);
  if (traceLine_) lines_[slot] = traceLine_(frame + 1);
  return roundOver;
}

uint32_t OnlineMatch::checksum() { return matchChecksum(flow_.state()); }

uint32_t OnlineMatch::savedChecksum(int32_t frame) { return matchChecksum(states_[frame % kStates]); }

void OnlineMatch::frameConfirmed(int32_t frame) {
  const int slot = frame % kStates;
  closeRecordedFrame();
  for (int side = 0; side < 2; ++side) confirmed_.inputs[side].bits = ranInputs_[slot][side];
  recorder_.boardInput(left_);
  recorder_.boardInput(right_);
  frameOpen_ = true;
  if (follower_) follower_->frameConfirmed(frame, ranInputs_[slot]);
  if (trace_ && traceLine_) {
    std::fputs(lines_[slot].c_str(), trace_);
    std::fputc('\n', trace_);
  }
}

RematchAnswer OnlineMatch::rematch(MatchScreen&) {
  ++question_;
  const RematchAnswer mine = player_.answer(screen_);
  RematchAnswer answer = RematchAnswer::end;
  if (player_.leaving()) {
    // Escape or closing the window at the question leaves the match.
    session_.quit();
  } else if (mine == RematchAnswer::rematch) {
    session_.vote(question_, RematchVote::yes);
    answer = awaitPeerVote();
  } else {
    session_.vote(question_, RematchVote::no);
    // A few packets carry the answer before this side stops sending.
    for (int i = 0; i < 3; ++i) session_.service(clock_());
  }
  confirmed_.answer = answer;
  if (follower_) follower_->rematchAnswered(answer);
  return recorder_.rematch(screen_);
}

// Play on only when the other player says yes as well.
RematchAnswer OnlineMatch::awaitPeerVote() {
  while (session_.peerVote(question_) == RematchVote::none && session_.ended() == SessionEnd::none) {
    if (player_.leaving()) {
      session_.quit();
      return RematchAnswer::end;
    }
    session_.service(clock_());
    screen_.showWaiting();
    screen_.flip();
  }
  const RematchVote theirs = session_.peerVote(question_);
  if (theirs == RematchVote::yes) return RematchAnswer::rematch;
  player_.rematchRefused(theirs == RematchVote::no ? RematchRefusal::declined : RematchRefusal::left);
  return RematchAnswer::end;
}

// The recording closes a frame after what the frame decides (the rematch
// answer belongs to the frame that ended the round), as the local match does.
void OnlineMatch::closeRecordedFrame() {
  if (!frameOpen_) return;
  recorder_.pause(screen_);
  frameOpen_ = false;
}

bool OnlineMatch::frame() {
  KRandom::Use random(flow_.state().random);
  if (player_.leaving()) {
    closeRecordedFrame();
    confirmed_.leaving = true;
    recorder_.escape(screen_);
    session_.quit();
    return false;
  }
  if (!session_.started() || flow_.state().phase != MatchPhase::play) return flowFrame();
  session_.tick([this] { return player_.read().bits; }, clock_());
  if (session_.ended() != SessionEnd::none) {
    closeRecordedFrame();
    return false;
  }
  // The frame that ended the round is confirmed: the closing animation
  // begins with the next frame.
  if (session_.phaseEndConfirmed()) flow_.endRound();
  if (session_.waiting()) screen_.showWaiting();
  screen_.flip();
  return true;
}

// A frame outside the running ones, the same on both machines and without
// inputs: waiting until both players are in their match (loading takes each
// machine its own time, so the two count down together), then the
// countdown, the closing animation and the rematch question.
bool OnlineMatch::flowFrame() {
  session_.service(clock_());
  if (session_.ended() != SessionEnd::none) {
    closeRecordedFrame();
    return false;
  }
  if (!session_.started()) {
    screen_.showWaiting();
    screen_.flip();
    return true;
  }
  flow_.step();
  const MatchState& state = flow_.state();
  if (state.phase == MatchPhase::over) {
    closeRecordedFrame();
    recorder_.finish(state);
    return false;
  }
  if (state.phase == MatchPhase::play) {
    closeRecordedFrame();
    if (session_.phaseEndConfirmed()) session_.resume();
  }
  return session_.ended() == SessionEnd::none;
}

void OnlineMatch::play() {
  while (frame()) {
  }
}
