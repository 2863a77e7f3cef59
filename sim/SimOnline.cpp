// vessa-sim online: one side of an online match, with seeded random inputs
// for this side's well, over ENet.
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
#include "online/OnlineMatch.h"
#include "sim/SimMatch.h"
#include "sim/SimRun.h"

namespace {

constexpr uint16_t kDefaultPort = 7345;
constexpr int kFrameMs = 14;
constexpr int64_t kJoinTimeoutMs = 10000;
constexpr int64_t kHostTimeoutMs = 60000;

// The wall clock of the headless tool, in milliseconds.
uint32_t clockTicks() {
  using namespace std::chrono;
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
int64_t clockMs() { return clockTicks(); }

// No picture: paced, each flip waits for the frame period; unpaced, it
// waits (up to a millisecond) only while the match waits for the peer.
class OnlineSimScreen : public MatchScreen {
 public:
  OnlineSimScreen(KDatagramLink& link, bool paced)
      : link_(link), paced_(paced), pacer_(kFrameMs, clockTicks) {}
  void showWaiting() override { waiting_ = true; }
  void flip() override {
    if (paced_) {
      pacer_.Wait(clockTicks());
      pacer_.Stamp();
    } else if (waiting_) {
      link_.Service(1);
    }
    waiting_ = false;
  }

 private:
  KDatagramLink& link_;
  bool paced_;
  FramePacer pacer_;
  bool waiting_ = false;
};

std::unique_ptr<KEnetLink> openLink(const SimCommand& command, std::string& error) {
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

MatchSetUp setUpOf(const SimCommand& command) {
  MatchSetUp s;
  // The Boards' rule sets 0, 1, 2 are the menu's game types 1, 2, 0.
  static const uint8_t kGameTypes[3] = {1, 2, 0};
  s.gameType = kGameTypes[command.ruleSet];
  const MatchRules defaults;
  s.groupSize = static_cast<uint8_t>(command.groupSize != 0 ? command.groupSize
                                     : command.ruleSet == 1  ? defaults.minGroupRuleSet1
                                                             : defaults.minGroupRuleSet2);
  s.difficulty = static_cast<uint8_t>(command.difficulty);
  s.seed = command.seed;
  return s;
}

}  // namespace

int runOnlineMode(const SimCommand& command, FILE* out, FILE* err) {
  TraceFile trace;
  if (!openTrace(command, err, trace)) return kSimBadInput;
  std::string error;
  std::unique_ptr<KEnetLink> link = openLink(command, error);
  if (!link) {
    std::fprintf(err, "vessa-sim: %s\n", error.c_str());
    return kSimBadInput;
  }
  SessionSettings settings;
  settings.side = command.hostPort != 0 ? 0 : 1;
  settings.inputDelay = command.inputDelay;
  settings.buildId = rulesVersion();
  RollbackSession session(*link, settings);
  if (settings.side == 0) session.setHostSetUp(setUpOf(command));

  const int64_t start = clockMs();
  const int64_t limit = settings.side == 0 ? kHostTimeoutMs : kJoinTimeoutMs;
  while (!session.connected() && session.ended() == SessionEnd::none && clockMs() - start < limit) {
    session.service(clockMs());
    link->Service(kFrameMs);
  }
  if (!session.connected()) {
    const char* why = session.ended() != SessionEnd::none ? sessionEndMessage(session.ended())
                                                           : "no other player answered";
    std::fprintf(err, "vessa-sim: %s\n", why);
    return kSimMatchStopped;
  }

  if (command.startDelayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(command.startDelayMs));

  SimTable table;
  OnlineSimScreen screen(*link, command.paced);
  SeededHand hand(command.inputSeed);
  OnlineMatch match(table.state(), screen, session, hand, clockMs);
  if (trace)
    match.setTrace(trace.get(), [&table](int64_t frame) { return traceLine(frame, table.left(), table.right()); });
  const int64_t matchStart = clockMs();
  match.setUp();
  match.play();
  const double seconds = static_cast<double>(clockMs() - matchStart) / 1000.0;
  // Let the last packets (the rematch vote, a goodbye) leave.
  for (int i = 0; i < 5; ++i) link->Service(kFrameMs);

  MatchResult r;
  r.rounds = table.state().roundIndex + 1;
  r.frames = match.framesConfirmed();
  r.scores[0] = table.left().score;
  r.scores[1] = table.right().score;
  if (match.decided()) r.winner = table.left().roundWins >= 2 ? 0 : 1;
  const SessionStats& s = session.stats();
  printMatchLine(out, 0, r,
                 ", rollbacks " + std::to_string(s.rollbacks) + ", longest rollback " +
                     std::to_string(s.longestRollback) + ", packets dropped " + std::to_string(s.packetsDropped));
  std::fprintf(out, "dropped: %llu malformed, %llu stale, %llu refused, %llu over the rate\n",
               static_cast<unsigned long long>(s.malformed), static_cast<unsigned long long>(s.stale),
               static_cast<unsigned long long>(s.refused), static_cast<unsigned long long>(s.overRate));
  std::fprintf(out, "sent %llu packets, %llu bytes in %.1f s: %.0f bytes/s\n",
               static_cast<unsigned long long>(s.packetsSent), static_cast<unsigned long long>(s.bytesSent),
               seconds, seconds > 0 ? static_cast<double>(s.bytesSent) / seconds : 0.0);

  const bool desync = session.ended() == SessionEnd::desync;
  std::string record = command.record;
  if (record.empty() && desync) record = settings.side == 0 ? "desync-host.replay" : "desync-join.replay";
  if (!record.empty() && !saveReplay(record, match.replay())) {
    std::fprintf(err, "vessa-sim: cannot write replay file '%s'\n", record.c_str());
    return kSimBadInput;
  }
  if (session.ended() != SessionEnd::none) {
    std::fprintf(err, "vessa-sim: %s%s\n", sessionEndMessage(session.ended()),
                 desync ? (" at frame " + std::to_string(session.desyncFrame()) + "; replay in " + record).c_str()
                        : "");
    return kSimMatchStopped;
  }
  return 0;
}
