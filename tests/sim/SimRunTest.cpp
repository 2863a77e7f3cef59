// vessa-sim as a program: the same input gives the same output byte for
// byte, and bad input ends with exit code 2 and one line (and the
// synopsis for a refused command line), never a crash.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "sim/SimCommand.h"

namespace {

// The process id in the name keeps parallel test runs out of each other's files; TMPDIR is used
// when it is set, otherwise /tmp.
std::string tempPath(const std::string& name) {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir ? dir : "/tmp") + "/vessa-sim-test-" + std::to_string(::getpid()) + "-" + name;
}

std::string readFile(const std::string& path) {
  // Binary mode keeps the bytes exactly as written for byte-for-byte comparisons. A file that
  // cannot be opened gives an empty string.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeFile(const std::string& path, const std::string& text) {
  // The temporary stream is flushed and closed at the end of this statement, so the file is
  // complete before the next run reads it.
  std::ofstream(path, std::ios::binary) << text;
}

struct SimResult {
  // Stays -1 when the program did not exit normally, for example on a signal. A crash can
  // therefore never pass for code 0 or 2.
  int code = -1;
  std::string out;
  std::string err;
};

// Runs the program through the shell with stdout and stderr sent to two fixed temp files. Every
// call overwrites them, so each result must be read before the next run, which readFile does here.
// args reach the shell as written.
SimResult runSim(const std::string& args) {
  const std::string out = tempPath("out");
  const std::string err = tempPath("err");
  const std::string line = std::string(VESSA_SIM_PATH) + " " + args + " >" + out + " 2>" + err;
  const int status = std::system(line.c_str());
  SimResult r;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = readFile(out);
  r.err = readFile(err);
  return r;
}

// Splits on '\n'. A trailing newline adds no empty last entry, and a final line with no newline is
// still kept.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) out.push_back(line);
  return out;
}

std::string withoutLastLine(const std::string& text) {
  // The search starts at size-2 to step over the final newline and find the one that ends the
  // next-to-last line. For "a\nb\nc\n" (size 6) it finds index 3 and returns "a\nb\n"; text of a
  // single line gives "".
  const size_t end = text.rfind('\n', text.size() - 2);
  return text.substr(0, end == std::string::npos ? 0 : end + 1);
}

TEST(SimRunTest, MatchAndTraceRepeatByteForByte) {
  const std::string traceA = tempPath("a.trace");
  const std::string traceB = tempPath("b.trace");
  // Both runs get the same arguments and differ only in the trace path, so any difference in
  // output comes from the run itself.
  const std::string args = "match --rule-set 1 --difficulty 2 --left 3 --right 8 --seed 42 --matches 2 --trace ";
  const SimResult a = runSim(args + traceA);
  const SimResult b = runSim(args + traceB);
  ASSERT_EQ(a.code, 0) << a.err;
  ASSERT_EQ(b.code, 0) << b.err;
  // Every line but the timing one.
  EXPECT_EQ(withoutLastLine(a.out), withoutLastLine(b.out));
  const std::vector<std::string> out = lines(a.out);
  // Four lines: the per-match lines, the "wins" line and the timing line.
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0].rfind("match 1: winner ", 0), 0u) << out[0];
  EXPECT_EQ(out[2].rfind("wins: left ", 0), 0u) << out[2];
  EXPECT_NE(out[3].find(" frames/s"), std::string::npos);
  const std::string trace = readFile(traceA);
  EXPECT_EQ(trace, readFile(traceB));

  // frame draws gridL gridR pairL pairR sL:rpL sR:rpR lostL lostR soundsL soundsR
  const std::vector<std::string> t = lines(trace);
  ASSERT_FALSE(t.empty());
  std::istringstream first(t[0]);
  std::vector<std::string> fields;
  std::string f;
  while (first >> f) fields.push_back(f);
  ASSERT_EQ(fields.size(), 12u) << t[0];
  EXPECT_EQ(fields[0], "1");
  // 66 is 11 rows of 6 cells: in the trace a grid is one field with no newlines.
  EXPECT_EQ(fields[2].size(), 66u);
  EXPECT_EQ(fields[3].size(), 66u);
  EXPECT_EQ(fields[6], "0:0");
  // Frames count from 1 in each match; round and match ends are comments.
  int matchStarts = 0;
  int matchEnds = 0;
  for (const std::string& line : t) {
    // A line starting "1 " is frame 1, and frames restart at 1 in every match, so --matches 2
    // gives two such lines. A match's end is a '#' line containing " over: ".
    if (line.rfind("1 ", 0) == 0) ++matchStarts;
    if (line.rfind("# match ", 0) == 0 && line.find(" over: ") != std::string::npos) ++matchEnds;
  }
  EXPECT_EQ(matchStarts, 2);
  EXPECT_EQ(matchEnds, 2);
}

TEST(SimRunTest, ScenarioRepeatsByteForByte) {
  const std::string file = tempPath("pos.txt");
  // The left side is human and moved only by the keys lines; the right is computer opponent 4. The
  // left grid is ten empty rows above the bottom row "af.bg.".
  writeFile(file,
            "rule-set 0\nseed 5\nframes 300\ndifficulty 2\nleft human\nright cpu 4\n"
            "grid left\n......\n......\n......\n......\n......\n......\n......\n......\n......\n......\n"
            "af.bg.\n"
            "keys 1-40 left Drop\nkeys 41-60 left Left Turn\n");
  const SimResult a = runSim("scenario " + file);
  const SimResult b = runSim("scenario " + file);
  ASSERT_EQ(a.code, 0) << a.err;
  EXPECT_EQ(a.out, b.out);
  EXPECT_TRUE(a.err.empty());
  // The output starts with the frame count and then each side's sections.
  EXPECT_EQ(a.out.rfind("frames 300\nleft\ngrid\n", 0), 0u) << a.out;
  // Without frames the position comes back as it was given.
  const SimResult still = runSim("scenario " + file + " --frames 0");
  ASSERT_EQ(still.code, 0) << still.err;
  EXPECT_NE(still.out.find("grid\n......\n......\n......\n......\n......\n......\n......\n......\n......\n......\n"
                           "af.bg.\nincoming\n"),
            std::string::npos)
      << still.out;
}

TEST(SimRunTest, ARecordedMatchReplaysToTheSameTraceAndResult) {
  const std::string file = tempPath("m.vsr");
  const std::string traceA = tempPath("rec.trace");
  const std::string traceB = tempPath("replay.trace");
  const SimResult a = runSim("match --rule-set 2 --group-size 3 --difficulty 1 --left 2 --right 9 --seed 3 --record " +
                             file + " --trace " + traceA);
  ASSERT_EQ(a.code, 0) << a.err;
  const SimResult b = runSim("replay " + file + " --trace " + traceB);
  ASSERT_EQ(b.code, 0) << b.err;
  // The first line is the result report; the replay's second line is its timing line.
  EXPECT_EQ(lines(a.out)[0], lines(b.out)[0]);
  EXPECT_NE(lines(b.out)[1].find(" frames/s"), std::string::npos);
  EXPECT_EQ(readFile(traceA), readFile(traceB));

  // A cut copy: one line, code 2, no result.
  const std::string cut = tempPath("cut.vsr");
  // Keeping the first 40 bytes of a real recording has to give a file that the reader calls
  // truncated, not one it calls foreign.
  writeFile(cut, readFile(file).substr(0, 40));
  const SimResult c = runSim("replay " + cut);
  EXPECT_EQ(c.code, 2);
  EXPECT_TRUE(c.out.empty());
  EXPECT_EQ(c.err, "vessa-sim: " + cut + ": the replay file is truncated\n");
}

// `replay FILE --from F --trace -` writes on standard output the whole
// replay's trace from frame F on: the frame lines, the round lines and the
// match's last line.
TEST(SimRunTest, AReplayTracesFromAnyFrameAsItsWholeTraceDoes) {
  const std::string file = tempPath("from.vsr");
  const std::string whole = tempPath("whole.trace");
  const SimResult a = runSim("match --rule-set 1 --seed 5 --record " + file + " --trace " + whole);
  ASSERT_EQ(a.code, 0) << a.err;
  const std::vector<std::string> all = lines(readFile(whole));
  // The first frame of the second round.
  size_t round = 0;
  while (round < all.size() && all[round].rfind("# match 1 round 1", 0) != 0) ++round;
  // The "# match 1 round 1" line follows the last frame of round 1. The line before it gives that
  // frame's number, and the assert guarantees a line after it.
  ASSERT_LT(round + 1, all.size());
  const int64_t frames = std::stoll(all[round - 1]);
  // The start frames cover 0 and 1 (the whole trace), the frames on both sides of the round
  // boundary, a point in a later round, and a frame far past the end.
  for (const int64_t from : {int64_t{0}, int64_t{1}, int64_t{2}, int64_t{1000}, frames, frames + 1, frames * 2 - 3,
                             int64_t{50000000}}) {
    const SimResult r = runSim("replay " + file + " --from " + std::to_string(from) + " --trace -");
    ASSERT_EQ(r.code, 0) << from << r.err;
    size_t first = 0;
    while (first < all.size() && (all[first][0] == '#' || std::stoll(all[first]) < from)) ++first;
    // Beyond the last frame only the match's last line is left.
    if (first == all.size()) first = all.size() - 1;
    const std::vector<std::string> expected(all.begin() + static_cast<std::ptrdiff_t>(first), all.end());
    EXPECT_EQ(lines(r.out), expected) << "from " << from;
  }
}

// `replay FILE --from F --take SIDE` plays on from frame F: the new
// match's trace has the recording's lines up to frame F, and the recording
// it writes replays to that trace, line for line, and to the same report.
TEST(SimRunTest, PlayingOnFromAFrameKeepsTheFramesBeforeItAndRecordsAMatchThatReplays) {
  const std::string source = tempPath("source.vsr");
  const std::string whole = tempPath("source.trace");
  ASSERT_EQ(runSim("match --rule-set 2 --seed 8 --record " + source + " --trace " + whole).code, 0);
  const std::vector<std::string> all = lines(readFile(whole));
  size_t roundEnd = 0;
  while (roundEnd < all.size() && all[roundEnd].rfind("# match 1 round 1", 0) != 0) ++roundEnd;
  ASSERT_LT(roundEnd, all.size());
  // As above, the frame just before the "round 1" comment is the last frame of the first round.
  const int64_t lastOfRound = std::stoll(all[roundEnd - 1]);
  const std::string playedOn = tempPath("played-on.vsr");
  for (const int64_t from : {int64_t{1}, int64_t{700}, lastOfRound, lastOfRound + 1}) {
    for (const char* side : {"left", "right"}) {
      SCOPED_TRACE(std::string(side) + " from " + std::to_string(from));
      const std::string take = "replay " + source + " --from " + std::to_string(from) + " --take " + side;
      // --input-seed picks how the taken side plays. The same seed must give the same match, while
      // seed 4 below must give a different one.
      const SimResult a = runSim(take + " --input-seed 3 --record " + playedOn + " --trace -");
      ASSERT_EQ(a.code, 0) << a.err;
      const std::vector<std::string> trace = lines(a.out);
      size_t before = 0;
      while (before < trace.size() && (trace[before][0] == '#' || std::stoll(trace[before]) < from)) ++before;
      ASSERT_LT(before, trace.size());
      EXPECT_EQ(std::vector<std::string>(trace.begin(), trace.begin() + static_cast<std::ptrdiff_t>(before)),
                std::vector<std::string>(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(before)));
      const SimResult b = runSim("replay " + playedOn + " --trace -");
      ASSERT_EQ(b.code, 0) << b.err;
      // Replaying the new recording has to reproduce the played-on trace byte for byte.
      EXPECT_EQ(b.out, a.out);
      // The report line as well, and a different hand plays another match.
      EXPECT_EQ(lines(runSim(take + " --input-seed 3").out)[0], lines(runSim("replay " + playedOn).out)[0]);
      EXPECT_NE(runSim(take + " --input-seed 4 --trace -").out, a.out);
    }
  }
  // 900000 is past the source recording's last frame, so playing on from there is refused with
  // exit code 2.
  const SimResult late = runSim("replay " + source + " --from 900000 --take left");
  EXPECT_EQ(late.code, 2);
  EXPECT_NE(late.err.find("the recording ends after"), std::string::npos) << late.err;
}

TEST(SimRunTest, BadInputEndsWithCodeTwoAndOneLineOrTheUsage) {
  const std::string badGrid = tempPath("bad.txt");
  writeFile(badGrid, "rule-set 2\ngrid right\n......\n......\n...q..\n.....\n");
  const std::string badLetter = tempPath("letter.txt");
  writeFile(badLetter, "rule-set 2\ngrid right\n......\n..Z...\n");
  const std::string binary = tempPath("binary.txt");
  // The hex escape is split from "ELF" because E is a hex digit and would otherwise become part of
  // it. The length of 8 keeps the embedded NUL bytes.
  writeFile(binary, std::string("\x7f" "ELF\0\0\x01\x02", 8));
  // A refused command line is followed by the synopsis and a pointer to
  // --help; a refused file is one line.
  const std::string usage = std::string(simSynopsis()) + "Try 'vessa-sim --help' for more information.\n";
  const struct {
    std::string args;
    const char* message;
    bool commandLine;
  } cases[] = {
      {"match --frobnicate 3", "unknown option '--frobnicate'", true},
      {"match --trace /nonexistent-dir/t.txt", "cannot write trace file", false},
      {"scenario /nonexistent-dir/pos.txt", "cannot read the file", false},
      {"scenario " + badGrid, ":6: grid row has 5 cells, expected 6", false},
      {"scenario " + badLetter, ":4: unknown letter 'Z'", false},
      {"scenario " + binary, ":1: unknown line", false},
      {"", "missing mode", true},
      {"replay", "replay needs a file name", true},
      {"replay /nonexistent-dir/m.vsr", "cannot open the file", false},
      {"replay " + binary, "not a replay file", false},
      {"replay " + binary + " --seed 4", "option '--seed' does not apply to replay", true},
      {"match --matches 2 --record x.vsr", "--record takes one match", true},
      {"match --from 3", "option '--from' does not apply to match", true},
      {"match --trace -", "--trace - (standard output) is for replay only", true},
      {"online --host-room", "--host-room and --join-room need --server HOST[:PORT]", true},
      {"online --server h --host 7345", "--server goes with --host-room or --join-room", true},
      {"online --server h --host-room --join-room 7KD", "online needs one of", true},
      {"online --server h --host-room --watch", "--watch goes with --join-room", true},
      {"online --server h --join-room 7KD --watchers 2", "--watchers goes with --host-room", true},
      {"online --server h --join-room 7KD --max-frames 9", "--max-frames goes with --watch", true},
      {"online --server h --host-room --watchers 5", "bad value '5' for --watchers (0 to 4)", true},
      {"match --watch", "option '--watch' does not apply to match", true},
      {"replay x.vsr --take up", "bad value 'up' for --take (left or right)", true},
      {"replay x.vsr --level 3", "apply to replay with --take only", true},
      {"replay x.vsr --take left --level 12", "bad value '12' for --level", true},
      {"match --take left", "option '--take' does not apply to match", true},
  };
  for (const auto& c : cases) {
    const SimResult r = runSim(c.args);
    EXPECT_EQ(r.code, 2) << c.args;
    EXPECT_TRUE(r.out.empty()) << c.args;
    // When stderr has no newline, find gives npos, and adding 1 wraps to 0. The first line is then
    // empty and the message check fails instead of going out of range.
    const size_t firstLine = r.err.find('\n') + 1;
    EXPECT_NE(r.err.substr(0, firstLine).find(c.message), std::string::npos) << r.err;
    // After the first line, a refused command line must print exactly the synopsis and the --help
    // hint, and a refused file must print nothing more.
    EXPECT_EQ(r.err.substr(firstLine), c.commandLine ? usage : "") << c.args;
  }
}

}  // namespace
