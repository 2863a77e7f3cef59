/*
 * Plays headless matches between two computer players through MatchFlow and writes one trace line
 * per settled frame. SimTable owns a single MatchState, which each match of a run reuses.
 * runSimMatch builds a two-player config with the computer on both sides and the given opponents,
 * then passes it to playSimMatch. playSimMatch drives MatchFlow with a SimScreen that counts
 * frames, writes the trace and asks to quit once the frame guard is reached. The result is then
 * read from the state's two Boards. Round seeds come from the run seed, the match index, the round
 * and the side, so any single match can be played again on its own.
 */
#include "sim/SimMatch.h"

#include "board/Board.h"
#include "board/GridText.h"
#include "board/PieceQueue.h"
#include "cpu/SkillProfile.h"
#include "engine/KRandom.h"
#include "match/MatchFlow.h"
#include "match/MatchScreen.h"
#include "match/MatchValues.h"
#include "match/ReplayInput.h"

// Keeps the MatchState out of the header. The Board and queue accessors return references into it.
struct SimTable::Parts {
  MatchState state;
};

// parts_ is allocated here and deleted in the destructor.
SimTable::SimTable() : parts_(new Parts) {}
SimTable::~SimTable() { delete parts_; }
Board& SimTable::left() { return parts_->state.left; }
Board& SimTable::right() { return parts_->state.right; }
PieceQueue& SimTable::queue() { return parts_->state.queue; }
MatchState& SimTable::state() { return parts_->state; }

namespace {

class SimScreen : public MatchScreen {
 public:
  SimScreen(const MatchState& state, FILE* trace, int32_t match, int64_t maxFrames)
      : state_(state), left_(state.left), right_(state.right), trace_(trace), match_(match), maxFrames_(maxFrames) {}

  // No window to show the game's error boxes in: a line on stderr.
  void drawMatchFrame(const MatchFrameView& view) override {
    // Each side's repairedFrames count for this frame becomes that many stderr lines.
    for (int side = 0; side < 2; ++side)
      for (int i = 0; i < view.repairedFrames[side]; ++i)
        std::fprintf(stderr, "vessa-sim: the game reported \"%s\" \"%s\"\n", kRepairedFrameCaption, kRepairedFrameText);
  }

  void frameSettled(bool roundOver) override {
    // The count is raised before tracing, so the first traced frame is 1. On a round's last frame,
    // the round-end comment line follows that frame's own line.
    ++frame_;
    if (trace_) {
      const std::string line = traceLine(frame_, left_, right_);
      std::fputs(line.c_str(), trace_);
      std::fputc('\n', trace_);
      if (roundOver) traceRoundEnd(trace_, match_, state_);
    }
  }

  // The match is decided by the first two won rounds: the question is
  // answered at once with the end answer.
  RematchAnswer askRematch() override { return RematchAnswer::end; }

  // Once frame_ reaches maxFrames_, every later question gets true and MatchFlow is asked to stop.
  // playSimMatch then leaves the winner at -1 unless matchOver was already set.
  bool quitRequested() override { return stopped(); }
  bool stopped() const { return frame_ >= maxFrames_; }
  int64_t frames() const { return frame_; }

 private:
  // References into the table's state: a SimScreen must not outlive the MatchState it was built
  // on.
  const MatchState& state_;
  const Board& left_;
  const Board& right_;
  FILE* trace_;
  int32_t match_;
  int64_t maxFrames_;
  int64_t frame_ = 0;
};

}  // namespace

void appendFloat(std::string& out, float v) {
  char text[32];
  // Nine significant digits are enough to read a float back exactly, which keeps traces
  // comparable.
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
  out += text;
}

void appendPair(std::string& out, const Board& b) {
  // Prints "-" with no falling pair; otherwise x0,y0,orientation, then one letter per half, for
  // example "3,11.5,0,AB".
  if (!b.pair.active()) {
    out += '-';
    return;
  }
  appendFloat(out, b.pair.x0);
  out += ',';
  appendFloat(out, b.pair.y0);
  out += ',';
  out += std::to_string(b.pair.orientation);
  out += ',';
  out += cellToChar(b.pair.halves[0]);
  out += cellToChar(b.pair.halves[1]);
}

namespace {

void appendSounds(std::string& out, const Board& b) {
  if (b.soundsPlayed().empty()) {
    out += '-';
    return;
  }
  bool first = true;
  for (uint8_t slot : b.soundsPlayed()) {
    if (!first) out += ',';
    out += std::to_string(slot);
    first = false;
  }
}

}  // namespace

// The fields are separated by spaces, and every group gives left then right: frame number, KRandom
// draw count, each grid as cell letters, each pair, each score:roundPoints, each lost flag (1 or
// 0), and each side's played sound slots ("-" when none).
std::string traceLine(int64_t frame, const Board& left, const Board& right) {
  std::string out = std::to_string(frame);
  out += ' ';
  out += std::to_string(KRandom::DrawCount());
  for (const Board* b : {&left, &right}) {
    out += ' ';
    for (const Cell& c : b->grid) out += cellToChar(c);
  }
  for (const Board* b : {&left, &right}) {
    out += ' ';
    appendPair(out, *b);
  }
  for (const Board* b : {&left, &right}) {
    out += ' ';
    out += std::to_string(b->score) + ':' + std::to_string(b->roundPoints);
  }
  for (const Board* b : {&left, &right}) out += b->hasLost() ? " 1" : " 0";
  for (const Board* b : {&left, &right}) {
    out += ' ';
    appendSounds(out, *b);
  }
  return out;
}

MatchInput::RoundSeeds simRoundSeeds(uint32_t runSeed, int32_t match) {
  // Example: runSeed 1, match 2, round 1, side 1 gives 1 + 200000 + 100 + 1 = 200102. The
  // arithmetic is unsigned, so a large run seed wraps modulo 2^32.
  return [runSeed, match](const Board& board, int32_t round) {
    return runSeed + 100000u * static_cast<uint32_t>(match) + 100u * static_cast<uint32_t>(round) +
           static_cast<uint32_t>(board.side());
  };
}

MatchRules simRules(const SimCommand& command) {
  MatchRules rules;
  rules.ruleSet = command.ruleSet;
  rules.difficulty = command.difficulty;
  // A group size of 0 keeps MatchRules' own default.
  if (command.groupSize != 0) rules.setGroupSize(command.groupSize);
  return rules;
}

void applySimSettings(const SimCommand& command) { KRandom::Seed(command.seed); }

namespace {
MatchConfig simMatchConfig(const SimCommand& command) {
  // Opponents are left unset here; runSimMatch and simReplayHeader fill them in.
  MatchConfig config;
  config.mode = twoPlayers;
  config.rules = simRules(command);
  config.computerOnBothSides = true;
  return config;
}
}  // namespace

Replay simReplayHeader(const SimCommand& command, int32_t leftOpponent, int32_t rightOpponent) {
  Replay replay = replayHeader(simMatchConfig(command));
  // Marks that the header carries the two opponent numbers itself.
  replay.ownOpponents = true;
  replay.opponents[0] = leftOpponent;
  replay.opponents[1] = rightOpponent;
  return replay;
}

MatchResult runSimMatch(SimTable& table, const SimCommand& command, int32_t index, int32_t leftOpponent,
                        int32_t rightOpponent, FILE* trace) {
  // Without an input of its own, the computer plays both sides with seeds specific to this match
  // index.
  MatchInput computer(simRoundSeeds(command.seed, index));
  return runSimMatch(table, command, index, leftOpponent, rightOpponent, trace, computer);
}

MatchResult runSimMatch(SimTable& table, const SimCommand& command, int32_t index, int32_t leftOpponent,
                        int32_t rightOpponent, FILE* trace, MatchInput& input) {
  MatchConfig config = simMatchConfig(command);
  config.opponents[0] = leftOpponent;
  config.opponents[1] = rightOpponent;
  return playSimMatch(table, config, index, command.maxFrames, trace, input);
}

MatchResult playSimMatch(SimTable& table, const MatchConfig& config, int32_t index, int64_t maxFrames, FILE* trace,
                         MatchInput& input) {
  SimScreen screen(table.state(), trace, index, maxFrames);
  MatchFlow flow(table.state(), screen, input);
  // setUpMatch must come before playMatch. The table's state from any earlier match of the run is
  // reused.
  flow.setUpMatch(config);
  flow.playMatch();

  MatchResult result;
  // roundIndex counts from 0, so adding 1 gives the number of rounds played.
  result.rounds = table.state().roundIndex + 1;
  result.frames = screen.frames();
  result.scores[0] = table.left().score;
  result.scores[1] = table.right().score;
  // A winner is named only when the match is over: left if it has two round wins, otherwise right.
  // A match stopped by the frame guard keeps -1.
  if (table.state().matchOver) result.winner = table.left().roundWins >= 2 ? 0 : 1;
  if (trace) traceMatchEnd(trace, index, result, table.state());
  return result;
}

void traceRoundEnd(FILE* trace, int32_t match, const MatchState& state) {
  // The round's winner is taken from which Board lost: if the left one lost, right wins; otherwise
  // left.
  std::fprintf(trace, "# match %d round %d: %s wins\n", match + 1, state.roundIndex + 1,
               state.left.hasLost() ? "right" : "left");
}

void traceMatchEnd(FILE* trace, int32_t match, const MatchResult& result, const MatchState& state) {
  // A winner below 0 means the match never finished, for example because the frame guard stopped
  // it.
  if (result.winner < 0)
    std::fprintf(trace, "# match %d stopped after %lld frames\n", match + 1, static_cast<long long>(result.frames));
  else
    std::fprintf(trace, "# match %d over: %s wins %d:%d\n", match + 1, result.winner == 0 ? "left" : "right",
                 state.left.roundWins, state.right.roundWins);
}
