// Headless matches between two computer players through the game's own match
// flow, with the per-frame trace that finds where a run leaves the rules.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "match/MatchFlow.h"
#include "match/Replay.h"
#include "sim/SimCommand.h"

class Board;
class PieceQueue;

struct MatchResult {
  int winner = -1;  // 0 left, 1 right, -1 undecided (Escape, the frame guard)
  int32_t rounds = 0;
  int64_t frames = 0;
  int32_t scores[2] = {0, 0};
};

// The two Boards and their queue, made once per run like the game's.
class SimTable {
 public:
  SimTable();
  ~SimTable();
  Board& left();
  Board& right();
  PieceQueue& queue();
  MatchState& state();

 private:
  struct Parts;
  Parts* parts_;
};

// The round seeds of match `match` (from 0) of a run: each Board round is
// seeded from the run's seed, the match, the round and the side, so any
// match of a run replays on its own.
MatchInput::RoundSeeds simRoundSeeds(uint32_t runSeed, int32_t match);

// The rules of the command: rule set, difficulty and group size.
MatchRules simRules(const SimCommand& command);
// Seeds the generator with the command's seed.
void applySimSettings(const SimCommand& command);

// Match `index` (from 0) between opponents `leftOpponent` and `rightOpponent`.
// `trace` may be null. `input` answers for the match (a recording wraps it);
// without one the computer plays both sides, each round seeded with
// simRoundSeeds(command.seed, index).
MatchResult runSimMatch(SimTable& table, const SimCommand& command, int32_t index, int32_t leftOpponent,
                        int32_t rightOpponent, FILE* trace);
MatchResult runSimMatch(SimTable& table, const SimCommand& command, int32_t index, int32_t leftOpponent,
                        int32_t rightOpponent, FILE* trace, MatchInput& input);

// The header of a recording of such a match.
Replay simReplayHeader(const SimCommand& command, int32_t leftOpponent, int32_t rightOpponent);

// One match of any set-up (the config's opponents 0: the ladder's current
// level, as in the game's one-player matches).
MatchResult playSimMatch(SimTable& table, const MatchConfig& config, int32_t index, int64_t maxFrames, FILE* trace,
                         MatchInput& input);

// The trace's comment lines after a round's last frame and after the match.
void traceRoundEnd(FILE* trace, int32_t match, const MatchState& state);
void traceMatchEnd(FILE* trace, int32_t match, const MatchResult& result, const MatchState& state);

// One trace line of the frame, without its newline.
std::string traceLine(int64_t frame, const Board& left, const Board& right);
// A float as the trace and the scenario print it (%.9g).
void appendFloat(std::string& out, float v);
// The falling pair: x0,y0,orientation,<letters of the halves>, or "-".
void appendPair(std::string& out, const Board& board);
