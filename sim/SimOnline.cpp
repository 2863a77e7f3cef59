// vessa-sim online: one side of an online match, with seeded random inputs
// for this side's well, over ENet or over the path a room's ICE found; and
// a watcher's view of a room's match.
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "board/Board.h"
#include "match/RulesVersion.h"
#include "engine/FramePacer.h"
#include "engine/KEnetLink.h"
#include "match/MatchValues.h"
#include "match/ReplayFile.h"
#include "online/LinkedMatch.h"
#include "online/WatchedMatch.h"
#include "sim/SimMatch.h"
#include "sim/SimRun.h"

namespace {

constexpr uint16_t kDefaultPort = 7345;
// The frame period, used both by the pacer and by LinkedMatch.
constexpr int kFrameMs = 14;
// A joining side gives up connecting after 10 s. A host waits up to 60 s for its peer.
constexpr int64_t kJoinTimeoutMs = 10000;
constexpr int64_t kHostTimeoutMs = 60000;
// How long a host waits for the watchers it was told of before it starts
// anyway: well within the player's patience in its match (30 s).
constexpr int64_t kWatcherWaitMs = 20000;
// A watcher holding more frames than this runs them unpaced until it is
// back within them.
constexpr int32_t kWatcherLagFrames = 8;

// The wall clock of the headless tool, in milliseconds.
uint32_t clockTicks() {
  using namespace std::chrono;
  // The steady clock's milliseconds, truncated to 32 bits. clockMs returns the same truncated
  // value widened to int64_t.
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
int64_t clockMs() { return clockTicks(); }

// No picture: paced, each flip waits for the frame period; unpaced, it
// waits (up to a millisecond) only while the match waits for the peer.
// `eachFrame` serves what else the side runs (a room, its watchers).
class OnlineSimScreen : public MatchScreen {
 public:
  OnlineSimScreen(KDatagramLink& link, bool paced, std::function<void()> eachFrame)
      : link_(link), paced_(paced), pacer_(kFrameMs, clockTicks), eachFrame_(std::move(eachFrame)) {}
  void showWaiting() override { waiting_ = true; }
  // Each flip first serves eachFrame. When paced and not told to hurry, it then waits for the
  // frame period. Unpaced, it services the link for up to 1 ms, but only right after showWaiting.
  // waiting_ is cleared on every flip, so each showWaiting covers one flip.
  void flip() override {
    if (eachFrame_) eachFrame_();
    if (paced_ && !(hurry && hurry())) {
      pacer_.Wait(clockTicks());
      pacer_.Stamp();
    } else if (waiting_) {
      link_.Service(1);
    }
    waiting_ = false;
  }
  void startCountdown() override {
    // Only the first countdown is stamped. Later rounds' countdowns leave firstFrameMs as it is.
    if (firstFrameMs < 0) firstFrameMs = clockMs();
  }
  // A watcher's trace: the line of each running frame as it settles.
  void frameSettled(bool) override {
    // Frames are counted only while a trace callback is set, since the count serves the trace
    // alone.
    if (traceLine) traceLine(++frames_);
  }
  std::function<bool()> hurry;
  std::function<void(int64_t)> traceLine;
  int64_t firstFrameMs = -1;  // the first countdown's first frame

 private:
  KDatagramLink& link_;
  bool paced_;
  FramePacer pacer_;
  std::function<void()> eachFrame_;
  bool waiting_ = false;
  int64_t frames_ = 0;
};

std::unique_ptr<KEnetLink> openLink(const SimCommand& command, std::string& error) {
  // A nonzero host port means listening. Otherwise the join text is parsed, and a bare HOST takes
  // port 7345.
  if (command.hostPort != 0)
    return KEnetLink::Listen(static_cast<uint16_t>(command.hostPort), kMaxPacketBytes, error);
  std::string host;
  uint16_t port = 0;
  if (!KEnetLink::ParseAddress(command.join, kDefaultPort, host, port)) {
    error = "bad address '" + command.join + "' (HOST or HOST:PORT)";
    return nullptr;
  }
  return KEnetLink::Connect(host, port, kMaxPacketBytes, error);
}

}  // namespace

MatchSetUp onlineSimSetUp(const SimCommand& command) {
  MatchSetUp s;
  s.gameType = static_cast<uint8_t>(gameTypeFor(command.ruleSet));
  const MatchRules defaults;
  // A group size of 0 picks the default: minGroupRuleSet1 for the water rule set, minGroupRuleSet2
  // for any other. All three values are narrowed to uint8_t.
  s.groupSize = static_cast<uint8_t>(command.groupSize != 0 ? command.groupSize
                                     : command.ruleSet == RuleSet::water ? defaults.minGroupRuleSet1
                                                                         : defaults.minGroupRuleSet2);
  s.difficulty = static_cast<uint8_t>(command.difficulty);
  s.seed = command.seed;
  return s;
}

namespace {

// Side 0 is the host, whether it listens on a port or hosts a room.
bool hosting(const SimCommand& command) { return command.hostPort != 0 || command.hostRoom; }

void printFirstFrame(FILE* out, const OnlineSimRoom& room, const OnlineSimScreen& screen) {
  // Prints only when both the join time and the first countdown time are known (not negative).
  if (room.joinedAtMs >= 0 && screen.firstFrameMs >= 0)
    std::fprintf(out, "first frame %lld ms after joining\n",
                 static_cast<long long>(screen.firstFrameMs - room.joinedAtMs));
}

MatchResult resultOf(SimTable& table, int64_t frames, bool decided) {
  MatchResult r;
  r.rounds = table.state().roundIndex + 1;
  r.frames = frames;
  r.scores[0] = table.left().score;
  r.scores[1] = table.right().score;
  // A match that is not decided keeps winner -1.
  if (decided) r.winner = table.left().roundWins >= 2 ? 0 : 1;
  return r;
}

void printDrops(FILE* out, uint64_t malformed, uint64_t stale, uint64_t refused, uint64_t overRate) {
  std::fprintf(out, "dropped: %llu malformed, %llu stale, %llu refused, %llu over the rate\n",
               static_cast<unsigned long long>(malformed), static_cast<unsigned long long>(stale),
               static_cast<unsigned long long>(refused), static_cast<unsigned long long>(overRate));
}

// A negative round trip means none was measured.
std::string roundTripText(int32_t ms) { return ms < 0 ? "none" : std::to_string(ms) + " ms"; }

}  // namespace

int64_t onlineSimClockMs() { return clockMs(); }

int playOnlineSim(const SimCommand& command, KDatagramLink& link, FILE* out, FILE* err, const OnlineSimRoom& room) {
  TraceFile trace;
  // The trace is opened before connecting, so a bad trace path is refused as bad input without
  // touching the peer.
  if (!openTrace(command, err, trace)) return kSimBadInput;
  SessionSettings settings;
  settings.side = hosting(command) ? 0 : 1;
  settings.inputDelay = command.inputDelay;
  settings.buildId = rulesVersion();
  LinkedMatch linked(link, settings, clockMs, kFrameMs);
  if (settings.side == 0) linked.setHostSetUp(onlineSimSetUp(command));
  // The host waits kHostTimeoutMs, a joiner kJoinTimeoutMs. room.eachFrame keeps a room served
  // while connecting.
  if (!linked.connect(settings.side == 0 ? kHostTimeoutMs : kJoinTimeoutMs, room.eachFrame)) {
    std::fprintf(err, "vessa-sim: %s\n", linked.failure());
    return kSimMatchStopped;
  }
  const int64_t waitStart = clockMs();
  // Runs only when the room supplies readyToStart. It ends when the watchers are in, when the
  // session ends, or after 20 s. The session and the link are served on each pass, so the
  // connected peer is kept.
  while (room.readyToStart && !room.readyToStart() && linked.session().ended() == SessionEnd::none &&
         clockMs() - waitStart < kWatcherWaitMs) {
    linked.session().service(clockMs());
    link.Service(kFrameMs);
    if (room.eachFrame) room.eachFrame();
  }
  // The sleep blocks everything, including link service, so the peer sees this side stall before
  // loading.
  if (command.startDelayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(command.startDelayMs));

  SimTable table;
  OnlineSimScreen screen(link, command.paced, room.eachFrame);
  SeededHand hand(command.inputSeed);
  // The trace callback reads the table's Boards, so each trace line shows the state of the frame
  // being traced.
  linked.play(table.state(), screen, hand, trace.get(),
              [&table](int64_t frame) { return traceLine(frame, table.left(), table.right()); }, room.follower);
  const double seconds = static_cast<double>(linked.playedMs()) / 1000.0;

  const MatchResult r = resultOf(table, linked.framesConfirmed(), linked.decided());
  const RollbackSession& session = linked.session();
  const SessionStats& s = session.stats();
  std::string more = ", rollbacks " + std::to_string(s.rollbacks) + ", longest rollback " +
                     std::to_string(s.longestRollback) + ", packets dropped " + std::to_string(s.packetsDropped);
  if (room.path) more += ", path: " + room.path() + ", round trip " + roundTripText(s.roundTripMs);
  printMatchLine(out, 0, r, more);
  printDrops(out, s.malformed, s.stale, s.refused, s.overRate);
  // The bytes-per-second figure uses playedMs. A zero play time prints 0 rather than dividing by
  // zero.
  std::fprintf(out, "sent %llu packets, %llu bytes in %.1f s: %.0f bytes/s\n",
               static_cast<unsigned long long>(s.packetsSent), static_cast<unsigned long long>(s.bytesSent),
               seconds, seconds > 0 ? static_cast<double>(s.bytesSent) / seconds : 0.0);

  printFirstFrame(out, room, screen);

  const bool desync = session.ended() == SessionEnd::desync;
  std::string record = command.record;
  // With no replay path given, a desync still saves a replay, under a name chosen by side, so the
  // desync can be replayed.
  if (record.empty() && desync) record = settings.side == 0 ? "desync-host.replay" : "desync-join.replay";
  // Failing to write the replay returns kSimBadInput, even after a full match.
  if (!record.empty() && !saveReplay(record, linked.replay())) {
    std::fprintf(err, "vessa-sim: cannot write replay file '%s'\n", record.c_str());
    return kSimBadInput;
  }
  // Any session end other than none is reported after the replay was saved, and gives
  // kSimMatchStopped. A desync message adds the frame and the replay file.
  if (session.ended() != SessionEnd::none) {
    std::fprintf(err, "vessa-sim: %s%s\n", sessionEndMessage(session.ended()),
                 desync ? (" at frame " + std::to_string(session.desyncFrame()) + "; replay in " + record).c_str()
                        : "");
    return kSimMatchStopped;
  }
  return 0;
}

int watchOnlineSim(const SimCommand& command, KDatagramLink& link, FILE* out, FILE* err, const OnlineSimRoom& room) {
  TraceFile trace;
  if (!openTrace(command, err, trace)) return kSimBadInput;
  SimTable table;
  OnlineSimScreen screen(link, command.paced, room.eachFrame);
  WatchedMatch watched(link, table.state(), screen, rulesVersion());
  const int64_t start = clockMs();
  // Waits until service reports a match from the host, the watch ends, or kJoinTimeoutMs passes.
  while (!watched.service(clockMs()) && watched.end() == WatchEnd::none && clockMs() - start < kJoinTimeoutMs)
    link.Service(kFrameMs);
  // The time-out message applies only when no watch end was reported.
  if (watched.end() != WatchEnd::none || clockMs() - start >= kJoinTimeoutMs) {
    std::fprintf(err, "vessa-sim: %s\n",
                 watched.end() != WatchEnd::none ? watchEndMessage(watched.end()) : "the host sent no match");
    return kSimMatchStopped;
  }
  // While the watcher holds more than 8 unshown frames, flip skips pacing and runs frames as fast
  // as it can.
  screen.hurry = [&watched] { return watched.behind() > kWatcherLagFrames; };
  if (trace)
    screen.traceLine = [&](int64_t frame) {
      std::fprintf(trace.get(), "%s\n", traceLine(frame, table.left(), table.right()).c_str());
    };
  watched.setUp();
  // Runs until the watched match has no more frames. Reaching maxFrames makes the watcher leave,
  // which ends with the left status below.
  while (watched.frame(clockMs())) {
    if (watched.framesShown() >= command.maxFrames) {
      watched.leave();
      break;
    }
  }
  const MatchResult r = resultOf(table, watched.framesShown(), watched.decided());
  printFirstFrame(out, room, screen);
  const WatchStats& s = watched.stats();
  std::string more = ", watched";
  if (room.path) more += ", path: " + room.path();
  printMatchLine(out, 0, r, more);
  printDrops(out, s.malformed, s.stale, s.refused, s.overRate);
  // Leaving on purpose and a match seen to its end both give status 0. Any other end is an error.
  if (watched.end() == WatchEnd::left) {
    std::fprintf(out, "left after %d frames\n", watched.framesShown());
    return 0;
  }
  if (watched.end() != WatchEnd::over) {
    std::fprintf(err, "vessa-sim: %s\n", watchEndMessage(watched.end()));
    return kSimMatchStopped;
  }
  return 0;
}

int runOnlineMode(const SimCommand& command, FILE* out, FILE* err) {
  std::string error;
  std::unique_ptr<KEnetLink> link = openLink(command, error);
  if (!link) {
    std::fprintf(err, "vessa-sim: %s\n", error.c_str());
    return kSimBadInput;
  }
  // A direct ENet link with a default OnlineSimRoom: no room to serve, no watchers to wait for, no
  // path text.
  return playOnlineSim(command, *link, out, err, OnlineSimRoom());
}
