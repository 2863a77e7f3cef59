// Recording matches and playing them back: scripted human players on one
// and on both sides in every rule set, with pauses, a rematch and Escape,
// give the same trace frame for frame when their recording is written,
// read and replayed; damaged files are refused with one clear reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "settings/Prefs.h"
#include "board/Board.h"
#include "engine/BuildId.h"
#include "engine/KControls.h"
#include "engine/KRandom.h"
#include "engine/KScriptedInput.h"
#include "engine/KSystem.h"
#include "match/MatchFlow.h"
#include "match/Replay.h"
#include "match/ReplayInput.h"
#include "match/ReplaySeeker.h"
#include "cpu/Opponents.h"
#include "match/ReplayTakeover.h"
#include "online/OnlinePlayer.h"
#include "sim/SimMatch.h"
#include "screens/LocalPlayers.h"
#include "match/RulesVersion.h"

namespace {

uint32_t roundSeed(const Board& board, int32_t round) {
  return 7000u + 31u * static_cast<uint32_t>(round) + static_cast<uint32_t>(board.side());
}

// Writes the trace of every match frame, draws counted from the match's
// start; the script (when there is one) drives the keyboard and gamepads
// before each frame, pauses after frames 50, 51 and 700, answers the first
// rematch question with a rematch and the next with the end, and holds
// Escape `escapeAfter` frames after the rematch (0: never).
class TraceScreen : public MatchScreen {
 public:
  TraceScreen(Board& left, Board& right, KScriptedInput* script, int escapeAfter)
      : left_(left), right_(right), script_(script), escapeAfter_(escapeAfter) {}

  std::vector<std::string> trace;
  int pauses = 0;
  int questions = 0;

  bool escapeHeld() override {
    if (script_) {
      for (int id : {kKeyLeft, kKeyRight, kKeySpace, kKeyZ, kKeyC, kKeyLeftControl}) {
        if (next() % 9 == 0) script_->press(id);
        else if (next() % 3 == 0) script_->release(id);
      }
      // Holding drop most of the time keeps the rounds short.
      for (int id : {kKeyDown, kKeyX}) {
        if (next() % 10 == 0) script_->release(id);
        else script_->press(id);
      }
      if (next() % 7 == 0) script_->joystick[0].x = next() % 2 ? 0 : 32767;
      if (next() % 7 == 0) script_->joystick[1].buttons ^= 1;
    }
    return escapeAfter_ > 0 && rematchFrame_ > 0 && frame() >= rematchFrame_ + escapeAfter_;
  }
  bool pauseAsked() override {
    const bool p = frame() == 50 || frame() == 51 || frame() == 700;
    pauses += p;
    return p;
  }
  RematchAnswer askRematch() override {
    ++questions;
    if (questions == 1) rematchFrame_ = frame();
    return questions == 1 ? RematchAnswer::rematch : RematchAnswer::end;
  }
  void frameSettled(bool) override {
    std::string line = traceLine(static_cast<int64_t>(trace.size()) + 1, left_, right_);
    const size_t a = line.find(' ') + 1, b = line.find(' ', a);
    line.replace(a, b - a, std::to_string(KRandom::DrawCount() - draws_));
    trace.push_back(line);
  }
  bool quitRequested() override { return trace.size() >= 40000; }

 private:
  int frame() const { return static_cast<int>(trace.size()); }
  uint32_t next() {
    state_ = state_ * 1664525u + 1013904223u;
    return state_ >> 16;
  }
  Board& left_;
  Board& right_;
  KScriptedInput* script_;
  int escapeAfter_;
  int rematchFrame_ = 0;
  uint32_t state_ = 99;
  uint64_t draws_ = KRandom::DrawCount();
};

class ReplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    prefs = Prefs();
    prefs.difficulty = 2;
    gamepadEnabled = 1;
    keys.joystickPresent[0] = keys.joystickPresent[1] = true;
    KControls::SetBackend(&keys);
    KControls::CaptureJoystick(0);
    KControls::CaptureJoystick(1);
  }
  void TearDown() override {
    KControls::SetBackend(nullptr);
    gamepadEnabled = 0;
  }

  // Plays the scripted match and returns its recording.
  Replay record(const MatchConfig& config, int escapeAfter, std::vector<std::string>& trace, TraceScreen** out) {
    Replay replay = replayHeader(config);
    LocalPlayers players(roundSeed);
    RecordingInput recorder(players, replay);
    recorded = std::make_unique<TraceScreen>(table.left(), table.right(), &keys, escapeAfter);
    MatchFlow flow(table.state(), *recorded, recorder);
    flow.setUpMatch(config);
    flow.playMatch();
    recorder.finish(table.state());
    trace = recorded->trace;
    if (out) *out = recorded.get();
    return replay;
  }

  // Plays a recording back on fresh Boards while every key is held, so a
  // replay that still read the keyboard would part from its recording.
  std::vector<std::string> play(const Replay& replay, bool* offTrack) {
    prefs = Prefs();
    KScriptedInput everything;
    everything.keys.set();
    KControls::SetBackend(&everything);
    SimTable fresh;
    TraceScreen screen(fresh.left(), fresh.right(), nullptr, 0);
    ReplayInput input(replay);
    input.steer(fresh.state());
    MatchFlow flow(fresh.state(), screen, input);
    flow.setUpMatch(replayConfig(replay));
    flow.playMatch();
    *offTrack = input.offTrack();
    KControls::SetBackend(&keys);
    return screen.trace;
  }

  KScriptedInput keys;
  SimTable table;
  std::unique_ptr<TraceScreen> recorded;
};

int countEvents(const Replay& r, ReplayEventKind kind) {
  int n = 0;
  for (const ReplayEvent& e : r.events) n += e.kind == kind;
  return n;
}

TEST_F(ReplayTest, RecordedMatchesReplayFrameForFrameThroughTheFile) {
  struct Case {
    int32_t mode;
    int escapeAfter;
  } cases[] = {{vsComputer, 0}, {twoPlayers, 400}};
  for (const RuleSet ruleSet : kRuleSets) {
    for (const Case& c : cases) {
      SCOPED_TRACE("rule set " + std::to_string(ruleSetNumber(ruleSet)) + " mode " + std::to_string(c.mode));
      MatchConfig config;
      config.mode = c.mode;
      config.rules = matchRules(ruleSet);
      std::vector<std::string> trace;
      TraceScreen* screen = nullptr;
      const Replay recording = record(config, c.escapeAfter, trace, &screen);
      // The script went through every event it means to test.
      EXPECT_EQ(screen->pauses, 3);
      ASSERT_GE(screen->questions, c.escapeAfter > 0 ? 1 : 2);
      EXPECT_EQ(countEvents(recording, ReplayEventKind::pause), 3);
      EXPECT_EQ(countEvents(recording, ReplayEventKind::rematch), screen->questions);
      EXPECT_EQ(countEvents(recording, ReplayEventKind::escape), c.escapeAfter > 0 ? 1 : 0);
      EXPECT_EQ(recording.frames, trace.size());

      const std::vector<uint8_t> bytes = encodeReplay(recording);
      Replay read;
      ASSERT_EQ(decodeReplay(bytes.data(), bytes.size(), rulesVersion(), read), ReplayError::none);
      // The result is the match's last standing.
      EXPECT_TRUE(read.resultKnown);
      EXPECT_EQ(read.roundWins[0], table.left().roundWins);
      EXPECT_EQ(read.roundWins[1], table.right().roundWins);
      EXPECT_EQ(read.lastLevel, table.state().levelNumber);
      bool offTrack = true;
      const std::vector<std::string> replayed = play(read, &offTrack);
      EXPECT_FALSE(offTrack);
      ASSERT_EQ(replayed.size(), trace.size());
      for (size_t f = 0; f < trace.size(); ++f) ASSERT_EQ(replayed[f], trace[f]) << "frame " << f + 1;
    }
  }
}

// The trace lines of the running frames a seeker shows, draws counted from
// the program's generator as the seeker takes it over.
class SeekTraceScreen : public MatchScreen {
 public:
  const ReplaySeeker* seeker = nullptr;
  std::vector<std::string> lines;
  void frameSettled(bool) override {
    std::string line = traceLine(seeker->playedFrames() + 1, seeker->state().left, seeker->state().right);
    const size_t a = line.find(' ') + 1, b = line.find(' ', a);
    line.replace(a, b - a, std::to_string(KRandom::DrawCount() - draws_));
    lines.push_back(line);
  }

 private:
  uint64_t draws_ = KRandom::DrawCount();
};

// Seeking forward and backward, to keyframes and between them, into a
// countdown, a running round and a closing, to both ends, then playing on
// gives the match state and the frames of playing the recording from its
// start.
TEST_F(ReplayTest, PlayingOnAfterASeekShowsTheFramesOfStraightPlayback) {
  for (const RuleSet ruleSet : kRuleSets) {
    SCOPED_TRACE("rule set " + std::to_string(ruleSetNumber(ruleSet)));
    MatchConfig config;
    config.rules = matchRules(ruleSet);
    std::vector<std::string> recordedTrace;
    const Replay recording = record(config, 0, recordedTrace, nullptr);
    prefs = Prefs();

    KRandom::Seed(5);
    ReplayInput straightInput(recording);
    SeekTraceScreen straightScreen;
    std::vector<uint32_t> checksums{0}, played{0}, roundEnds;
    std::vector<std::string> straight;
    {
      SimTable straightTable;
      ReplaySeeker seeker(recording, straightTable.state(), straightInput, straightScreen);
      straightScreen.seeker = &seeker;
      checksums[0] = matchChecksum(seeker.state());
      while (seeker.step()) {
        checksums.push_back(matchChecksum(seeker.state()));
        played.push_back(seeker.playedFrames());
      }
      EXPECT_FALSE(seeker.offTrack());
      straight = straightScreen.lines;
      roundEnds = seeker.roundEnds();
    }
    ASSERT_EQ(straight, recordedTrace);
    const uint32_t n = static_cast<uint32_t>(checksums.size() - 1);
    ASSERT_GE(roundEnds.size(), 3u);

    KRandom::Seed(5);
    ReplayInput input(recording);
    SeekTraceScreen screen;
    SimTable seekTable;
    ReplaySeeker seeker(recording, seekTable.state(), input, screen);
    screen.seeker = &seeker;
    const uint32_t k = ReplaySeeker::kKeyframeInterval;
    const uint32_t targets[] = {n / 2, 10, roundEnds[1] - 1, roundEnds[0], roundEnds[0] + 40, k, k - 1, 2 * k + 1,
                                0, n - 5, n / 3, n, roundEnds[1] + 300, 250};
    for (uint32_t target : targets) {
      target = std::min(target, n);
      SCOPED_TRACE("seek to " + std::to_string(target));
      seeker.seek(target);
      ASSERT_EQ(seeker.frame(), target);
      ASSERT_EQ(seeker.playedFrames(), played[target]);
      ASSERT_EQ(matchChecksum(seeker.state()), checksums[target]);
      screen.lines.clear();
      uint32_t steps = 0;
      while (steps < 400 && seeker.step()) ++steps;
      ASSERT_EQ(matchChecksum(seeker.state()), checksums[target + steps]);
      const std::vector<std::string> expected(straight.begin() + played[target],
                                              straight.begin() + played[target + steps]);
      ASSERT_EQ(screen.lines, expected);
    }
    EXPECT_EQ(seeker.roundEnds(), roundEnds);
    EXPECT_EQ(seeker.length(), n);
  }
}

// The trace lines of the running frames shown, counted by the screen, draws
// counted from the program's generator as a flow takes it over; a match
// played on ends at its first question.
class PlayOnTraceScreen : public MatchScreen {
 public:
  explicit PlayOnTraceScreen(const MatchState& state) : state_(state) {}
  std::vector<std::string> lines;
  void frameSettled(bool) override {
    std::string line = traceLine(static_cast<int64_t>(lines.size()) + 1, state_.left, state_.right);
    const size_t a = line.find(' ') + 1, b = line.find(' ', a);
    line.replace(a, b - a, std::to_string(KRandom::DrawCount() - draws_));
    lines.push_back(line);
  }
  bool quitRequested() override { return lines.size() >= 40000; }

 private:
  const MatchState& state_;
  uint64_t draws_ = KRandom::DrawCount();
};

// A player at the keyboard, as a seeded hand.
class HandPlayer : public MatchInput {
 public:
  explicit HandPlayer(uint32_t seed) : MatchInput(::roundSeed), hand_(seed) {}
  BoardInput boardInput(const Board&) override { return hand_.read(); }

 private:
  SeededHand hand_;
};

// Taking a side over at a step of a recording (at the start, in a running
// round, right after a round's last frame, in the countdown after it) of a
// one-player and a two-player match: the new match starts from the state
// the recording had there and its frames so far are the recording's; the
// computer takes the other side, the player this one; and the new
// recording, written and read back, replays the new match frame for frame.
TEST_F(ReplayTest, PlayingOnFromAnyStepStartsThereAndItsRecordingReplaysExactly) {
  struct Case {
    int32_t mode;
    int side;
    int32_t level;  // 0: the computer that played it goes on
  };
  const Case cases[] = {{vsComputer, 0, 0}, {vsComputer, 1, 4}, {twoPlayers, 0, kMasterOpponent}, {twoPlayers, 1, 2}};
  for (const Case& c : cases) {
    MatchConfig config;
    config.mode = c.mode;
    config.rules = matchRules(c.mode == vsComputer ? RuleSet::water : RuleSet::groups);
    std::vector<std::string> recordedTrace;
    const Replay recording = record(config, 0, recordedTrace, nullptr);
    prefs = Prefs();

    std::vector<uint32_t> checksums, roundEnds;
    {
      ReplayInput input(recording);
      SimTable table;
      MatchScreen quiet;
      ReplaySeeker seeker(recording, table.state(), input, quiet);
      checksums.push_back(matchChecksum(table.state()));
      while (seeker.step()) checksums.push_back(matchChecksum(table.state()));
      roundEnds = seeker.roundEnds();
    }
    ASSERT_GE(roundEnds.size(), 1u);
    for (const uint32_t step : {0u, roundEnds[0] / 2, roundEnds[0], roundEnds[0] + 100}) {
      SCOPED_TRACE("mode " + std::to_string(c.mode) + " side " + std::to_string(c.side) + " step " +
                   std::to_string(step));
      SimTable table;
      MatchState& state = table.state();
      PlayOnTraceScreen screen(state);
      ReplayInput input(recording);
      ReplaySeeker seeker(recording, state, input, screen);
      for (uint32_t n = 0; n < step; ++n) seeker.step();
      const uint32_t playedBefore = static_cast<uint32_t>(screen.lines.size());
      ASSERT_EQ(takeoverNeedsLevel(state, c.side), c.level != 0);

      Replay playedOn = playOnRecording(recording, input.cursor(), state, c.side, c.level);
      ASSERT_EQ(playedOn.takeovers.size(), 1u);
      EXPECT_EQ(playedOn.takeovers[0].frame, playedBefore + 1);
      HandPlayer player(17 + step);
      PlayOnInput recorder(player, playedOn, state, recording, input.cursor());
      PlayOnFlow playOn(state, screen, recorder);
      ASSERT_EQ(matchChecksum(state), checksums[step]);
      playOn.flow().playMatch();
      recorder.finish(state);
      EXPECT_EQ(state.board(c.side).controlMode, 1);
      EXPECT_EQ(state.board(1 - c.side).controlMode, 0);
      if (c.level != 0) {
        EXPECT_EQ(state.board(1 - c.side).cpu.skill.opponent, c.level);
      }
      ASSERT_GT(screen.lines.size(), playedBefore);
      ASSERT_EQ(std::vector<std::string>(screen.lines.begin(), screen.lines.begin() + playedBefore),
                std::vector<std::string>(recordedTrace.begin(), recordedTrace.begin() + playedBefore));

      const std::vector<uint8_t> bytes = encodeReplay(playedOn);
      Replay read;
      ASSERT_EQ(decodeReplay(bytes.data(), bytes.size(), rulesVersion(), read), ReplayError::none);
      bool offTrack = true;
      ASSERT_EQ(play(read, &offTrack), screen.lines);
      EXPECT_FALSE(offTrack);
    }
  }
}

TEST_F(ReplayTest, OneChangedInputChangesTheMatchAndOtherRulesLeaveTheRecording) {
  MatchConfig config;
  config.mode = twoPlayers;
  std::vector<std::string> trace;
  Replay recording = record(config, 400, trace, nullptr);
  bool offTrack = true;
  ASSERT_EQ(play(recording, &offTrack), trace);
  Replay changed = recording;
  for (ReplayRun& run : changed.runs[0]) run.input.bits ^= BoardInput::kLeft;
  EXPECT_NE(play(changed, &offTrack), trace);
  recording.ruleSet = RuleSet::water;  // as if the rules had changed under the file
  play(recording, &offTrack);
  EXPECT_TRUE(offTrack);
}

}  // namespace

namespace {

// Ten minutes of two players (42000 frames at the game's 14 ms), each
// holding every input for 4 to 40 frames, as busy hands do.
Replay longMatch() {
  Replay r;
  r.buildId = BuildId();
  r.mode = twoPlayers;
  r.frames = 42000;
  r.seeds = {11, 12, 13, 14, 15, 16};
  r.events = {{100, ReplayEventKind::pause, 0}, {20000, ReplayEventKind::rematch, 0}};
  uint32_t state = 5;
  for (std::vector<ReplayRun>& runs : r.runs) {
    uint32_t left = r.frames;
    while (left > 0) {
      state = state * 1664525u + 1013904223u;
      ReplayRun run;
      run.frames = std::min(left, 4 + (state >> 16) % 37);
      run.input.bits = static_cast<uint16_t>((state >> 8) & 0x0f);
      if (!runs.empty() && runs.back().input == run.input) run.input.bits ^= BoardInput::kDrop;
      runs.push_back(run);
      left -= run.frames;
    }
  }
  return r;
}

std::vector<uint8_t> withChecksum(std::vector<uint8_t> bytes) {
  const uint32_t crc = crc32Of(bytes.data(), bytes.size() - 4);
  for (int i = 0; i < 4; ++i) bytes[bytes.size() - 4 + i] = static_cast<uint8_t>(crc >> (8 * i));
  return bytes;
}

// No two games at the keyboard deal the same pairs: each round's seed is
// the clock's, and the recording keeps it.
TEST(LocalPlayersTest, EachRoundIsSeededFromTheClockAndRecorded) {
  static uint32_t now = 0;
  KClock::SetSource([] { return now; });
  PieceQueue queue;
  Board left(queue, 0), right(queue, 1);
  LocalPlayers players;
  Replay replay;
  RecordingInput recorder(players, replay);
  now = 51234;
  EXPECT_EQ(recorder.roundSeed(left, 0), 51234u);
  now = 98765;
  EXPECT_EQ(recorder.roundSeed(right, 1), 98765u);
  EXPECT_EQ(replay.seeds, (std::vector<uint32_t>{51234u, 98765u}));
  KClock::SetSource(nullptr);
}

TEST(ReplayFileTest, TenMinutesOfTwoPlayersTakeAFewKilobytesAndReadBackWhole) {
  const Replay r = longMatch();
  const std::vector<uint8_t> bytes = encodeReplay(r);
  std::printf("10-minute two-player replay: %zu bytes, %zu + %zu input runs\n", bytes.size(), r.runs[0].size(),
              r.runs[1].size());
  EXPECT_LT(bytes.size(), 12u * 1024u);
  Replay read;
  ASSERT_EQ(decodeReplay(bytes.data(), bytes.size(), BuildId(), read), ReplayError::none);
  EXPECT_EQ(encodeReplay(read), bytes);
}

// Recordings of the first format (no end time) still read, and write back
// as they were; the end time of the current format reads back whole.
TEST(ReplayFileTest, BothFormatVersionsReadBackWithTheirEndTime) {
  for (const uint16_t version : {uint16_t{1}, kReplayVersion}) {
    Replay r = longMatch();
    r.version = version;
    r.endTime = 1781234567890u;
    const std::vector<uint8_t> bytes = encodeReplay(r);
    Replay read;
    ASSERT_EQ(decodeReplay(bytes.data(), bytes.size(), BuildId(), read), ReplayError::none) << version;
    EXPECT_EQ(read.version, version);
    EXPECT_EQ(read.endTime, version == 1 ? 0u : r.endTime);
    EXPECT_EQ(read.runs[1].size(), r.runs[1].size()) << version;
    EXPECT_EQ(encodeReplay(read), bytes) << version;
  }
}

// The result the browser lists is written from version 3 on; older
// recordings read without one, and a result no match can have is refused.
TEST(ReplayFileTest, TheResultReadsBackFromVersionThreeOn) {
  struct Case {
    uint16_t version;
    uint8_t leftWins;
    int32_t level;
    ReplayError expected;
  };
  const Case cases[] = {{1, 2, 3, ReplayError::none},
                        {2, 2, 3, ReplayError::none},
                        {3, 2, 3, ReplayError::none},
                        {3, kReplayMaxWins + 1, 3, ReplayError::badValues},
                        {3, 2, kReplayMaxLevel + 1, ReplayError::badValues}};
  for (const Case& c : cases) {
    Replay r = longMatch();
    r.version = c.version;
    r.resultKnown = true;
    r.roundWins[0] = c.leftWins;
    r.roundWins[1] = 1;
    r.lastLevel = c.level;
    const std::vector<uint8_t> bytes = encodeReplay(r);
    Replay read;
    ASSERT_EQ(decodeReplay(bytes.data(), bytes.size(), BuildId(), read), c.expected) << c.version;
    if (c.expected != ReplayError::none) continue;
    EXPECT_EQ(read.resultKnown, c.version >= 3);
    EXPECT_EQ(read.roundWins[0], c.version >= 3 ? 2 : 0);
    EXPECT_EQ(read.roundWins[1], c.version >= 3 ? 1 : 0);
    EXPECT_EQ(read.lastLevel, c.version >= 3 ? 3 : 1);
  }
}

// The takeovers of a match played on read back from version 4 on, in
// order; ones no match can have are refused.
TEST(ReplayFileTest, TakeoversReadBackFromVersionFourOn) {
  const Replay base = longMatch();
  const struct {
    std::vector<ReplayTakeover> takeovers;
    ReplayError expected;
  } cases[] = {
      {{{1, 0, 0}}, ReplayError::none},
      {{{500, 1, 3}, {base.frames + 1, 0, kMasterOpponent}}, ReplayError::none},
      {{{0, 0, 0}}, ReplayError::badValues},
      {{{base.frames + 2, 0, 0}}, ReplayError::badValues},
      {{{500, 2, 0}}, ReplayError::badValues},
      {{{500, 0, kMasterOpponent + 1}}, ReplayError::badValues},
      {{{500, 0, 0}, {500, 1, 0}}, ReplayError::badValues},
  };
  for (const auto& c : cases) {
    Replay r = base;
    r.takeovers = c.takeovers;
    const std::vector<uint8_t> bytes = encodeReplay(r);
    Replay read;
    ASSERT_EQ(decodeReplay(bytes.data(), bytes.size(), BuildId(), read), c.expected) << c.takeovers[0].frame;
    if (c.expected != ReplayError::none) continue;
    ASSERT_EQ(read.takeovers.size(), c.takeovers.size());
    for (size_t i = 0; i < c.takeovers.size(); ++i) {
      EXPECT_EQ(read.takeovers[i].frame, c.takeovers[i].frame);
      EXPECT_EQ(read.takeovers[i].side, c.takeovers[i].side);
      EXPECT_EQ(read.takeovers[i].level, c.takeovers[i].level);
    }
    EXPECT_EQ(encodeReplay(read), bytes);
  }
  // A version 3 file has no room for them.
  Replay old = base;
  old.version = 3;
  old.takeovers = {{1, 0, 0}};
  const std::vector<uint8_t> bytes = encodeReplay(old);
  Replay read;
  ASSERT_EQ(decodeReplay(bytes.data(), bytes.size(), BuildId(), read), ReplayError::none);
  EXPECT_TRUE(read.takeovers.empty());
}

TEST(ReplayFileTest, TheBuildIdIsTheVersionAndTheCommitWithNoPathOfTheBuildingMachine) {
  const std::string id = BuildId();
  const size_t plus = id.find('+');
  ASSERT_NE(plus, std::string::npos) << id;
  EXPECT_GT(plus, 0u) << id;
  EXPECT_GT(id.size(), plus + 1) << id;
  EXPECT_EQ(id.find('/'), std::string::npos) << id;
  // Recordings carry the rules version, not the build.
  EXPECT_EQ(replayHeader(MatchConfig()).buildId, rulesVersion());
}

TEST(ReplayFileTest, DamagedFilesAreRefusedWithOneReason) {
  const std::vector<uint8_t> good = encodeReplay(longMatch());
  const size_t id = 7 + good[6];  // the first byte after the build id: the rule set
  using Bytes = std::vector<uint8_t>;
  auto cut = [&](size_t n) { return Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n)); };
  auto patched = [&](size_t at, uint8_t v, bool fixChecksum) {
    Bytes b = good;
    b[at] = v;
    return fixChecksum ? withChecksum(b) : b;
  };
  Bytes longer = good;
  longer.push_back(0);
  Bytes otherBuild = good;
  otherBuild[7] ^= 0x20;
  Bytes endless = good;  // the seed count: 0xffffffff seeds
  for (size_t i = 0; i < 4; ++i) endless[id + 7 + 16 + 4 + i] = 0xff;
  const struct {
    const char* name;
    Bytes bytes;
    ReplayError error;
    const char* says;
  } cases[] = {
      {"empty", {}, ReplayError::notReplay, "not a replay"},
      {"other magic", patched(0, 'X', true), ReplayError::notReplay, "not a replay"},
      {"cut in the magic", cut(3), ReplayError::truncated, "truncated"},
      {"cut in the header", cut(id + 3), ReplayError::truncated, "truncated"},
      {"cut in half", cut(good.size() / 2), ReplayError::truncated, "truncated"},
      {"last byte missing", cut(good.size() - 1), ReplayError::truncated, "truncated"},
      {"one more byte", longer, ReplayError::checksum, "checksum"},
      {"a seed changed", patched(id + 7 + 16 + 8, 0x55, false), ReplayError::checksum, "checksum"},
      {"checksum changed", patched(good.size() - 1, good.back() ^ 1, false), ReplayError::checksum, "checksum"},
      {"other version", patched(4, 9, true), ReplayError::version, "version 9"},
      {"other build", withChecksum(otherBuild), ReplayError::otherBuild, "other rules"},
      {"rule set 7", patched(id, 7, true), ReplayError::badValues, "values"},
      {"mode 9", patched(id + 5, 9, true), ReplayError::badValues, "values"},
      {"four billion seeds", withChecksum(endless), ReplayError::truncated, "truncated"},
  };
  for (const auto& c : cases) {
    Replay r;
    const ReplayError e = decodeReplay(c.bytes.data(), c.bytes.size(), BuildId(), r);
    EXPECT_EQ(e, c.error) << c.name;
    EXPECT_NE(replayErrorText(e, r).find(c.says), std::string::npos) << c.name << ": " << replayErrorText(e, r);
  }
}

}  // namespace
