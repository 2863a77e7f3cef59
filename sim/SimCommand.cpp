/*
 * Turns the vessa-sim command line into a SimCommand and holds its usage text. parseSimCommand
 * first scans every argument for help or version, then reads the mode, the file name that scenario
 * and replay need, and the options in order; each option must be known, then allowed for the mode,
 * and only then is its value read as a text, a side, an opponent list or a ranged number from
 * kIntOptions. Checks spanning several options run after the loop, since options may come in any
 * order. Each refusal leaves one message in error, most of them prefixed with the argument's
 * index.
 */
#include "sim/SimCommand.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "cpu/Opponents.h"
#include "rendezvous/RoomMessage.h"

namespace {

// Same rules as the scenario reader's, on a C string: null or empty fails, as does any trailing
// text or a value outside low..high.
bool readInt(const char* text, int64_t low, int64_t high, int64_t& value) {
  if (text == nullptr || *text == '\0') return false;
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(text, &end, 10);
  if (errno != 0 || *end != '\0' || v < low || v > high) return false;
  value = v;
  return true;
}

// Reads comma-separated opponent numbers, each 1 to kLastOpponent, replacing any earlier list; an
// empty item, as in '1,,2' or after a trailing comma, fails the whole list.
bool readList(const char* text, std::vector<int32_t>& values) {
  values.clear();
  std::string item;
  const std::string all(text);
  size_t start = 0;
  for (;;) {
    const size_t comma = all.find(',', start);
    item = all.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    int64_t v = 0;
    if (!readInt(item.c_str(), 1, kLastOpponent, v)) return false;
    values.push_back(static_cast<int32_t>(v));
    if (comma == std::string::npos) return !values.empty();
    start = comma + 1;
  }
}

// One numeric option: its accepted range and that range as shown in the error message.
struct IntOption {
  const char* name;
  int64_t low;
  int64_t high;
  std::string range;
};

// Both the known-option check and the value reading loop over this table, so a numeric option
// needs a row here, a case in store and a place in allowed; the range texts using kLastOpponent
// are built at static start-up.
const IntOption kIntOptions[] = {
    {"--rule-set", 0, 2, "0, 1 or 2"},
    {"--difficulty", 0, 2, "0, 1 or 2"},
    {"--group-size", 2, 5, "2 to 5"},
    {"--left", 1, kLastOpponent, "an opponent number, 1 to " + std::to_string(kLastOpponent)},
    {"--right", 1, kLastOpponent, "an opponent number, 1 to " + std::to_string(kLastOpponent)},
    {"--seed", 0, 4294967295LL, "0 to 4294967295"},
    {"--matches", 1, 1000000, "1 to 1000000"},
    {"--max-frames", 1, 1000000000, "1 to 1000000000"},
    {"--frames", 0, 100000000, "0 to 100000000"},
    {"--from", 0, 100000000, "0 to 100000000"},
    {"--level", 1, kLastOpponent, "an opponent number, 1 to " + std::to_string(kLastOpponent)},
    {"--host", 1, 65535, "a port, 1 to 65535"},
    {"--input-seed", 0, 4294967295LL, "0 to 4294967295"},
    {"--input-delay", 0, 8, "0 to 8"},
    {"--rollback", 0, 60, "0 to 60"},
    {"--start-delay", 0, 60000, "0 to 60000 ms"},
    {"--watchers", 0, kMaxWatchers, "0 to " + std::to_string(kMaxWatchers)},
};

// Options that take a text.
bool isTextOption(const std::string& name) {
  // --take is listed so it counts as known, though its value is read as a side, not kept as text.
  return name == "--trace" || name == "--record" || name == "--opponents" || name == "--join" ||
         name == "--server" || name == "--server-ca" || name == "--join-room" || name == "--take";
}

// Online options for rooms on a rendezvous server.
bool isRoomOption(const std::string& name) {
  // --host-room and --watch take no value; online mode catches them before the known check, and in
  // other modes allowed refuses every room option.
  return name == "--server" || name == "--server-ca" || name == "--join-room" || name == "--watchers" ||
         name == "--host-room" || name == "--watch";
}

// Which options each mode takes.
bool allowed(SimMode mode, const std::string& name) {
  // The checks run in order, each deciding for the modes not yet handled: rules-version takes
  // nothing, synctest, online and replay have their own lists, network options are then refused
  // for the rest, scenario takes only --frames, and match and ladder split what remains. For
  // example ladder with --left is refused by the last check, while ladder with --seed reaches the
  // final true.
  if (mode == SimMode::rulesVersion) return false;
  if (mode == SimMode::synctest)
    return name == "--rule-set" || name == "--difficulty" || name == "--group-size" || name == "--seed" ||
           name == "--frames" || name == "--rollback";
  if (name == "--rollback") return false;
  if (mode == SimMode::online)
    return name == "--host" || name == "--join" || name == "--input-seed" || name == "--input-delay" ||
           name == "--start-delay" || name == "--trace" || name == "--record" || name == "--rule-set" ||
           name == "--difficulty" || name == "--group-size" || name == "--seed" || name == "--max-frames" ||
           isRoomOption(name);
  if (mode == SimMode::replay)
    return name == "--trace" || name == "--from" || name == "--take" || name == "--level" ||
           name == "--input-seed" || name == "--record";
  if (name == "--host" || name == "--join" || name == "--input-seed" || name == "--input-delay" ||
      name == "--start-delay" || isRoomOption(name))
    return false;
  if (mode == SimMode::scenario) return name == "--frames";
  if (name == "--from" || name == "--take" || name == "--level") return false;
  if (name == "--record") return mode == SimMode::match;
  if (name == "--frames" || (name == "--opponents" && mode != SimMode::ladder)) return false;
  if ((name == "--left" || name == "--right" || name == "--trace") && mode != SimMode::match) return false;
  return true;
}

// Names without a case here are ignored; the casts keep values intact because the table's ranges
// fit each field.
void store(SimCommand& c, const std::string& name, int64_t v) {
  if (name == "--rule-set") c.ruleSet = static_cast<RuleSet>(v);
  else if (name == "--difficulty") c.difficulty = static_cast<int32_t>(v);
  else if (name == "--group-size") c.groupSize = static_cast<int32_t>(v);
  else if (name == "--left") c.left = static_cast<int32_t>(v);
  else if (name == "--right") c.right = static_cast<int32_t>(v);
  else if (name == "--seed") c.seed = static_cast<uint32_t>(v);
  else if (name == "--matches") c.matches = static_cast<int32_t>(v);
  else if (name == "--max-frames") c.maxFrames = v;
  else if (name == "--frames") c.frames = static_cast<int32_t>(v);
  else if (name == "--from") c.from = static_cast<int32_t>(v);
  else if (name == "--level") c.level = static_cast<int32_t>(v);
  else if (name == "--host") c.hostPort = static_cast<int32_t>(v);
  else if (name == "--input-seed") c.inputSeed = static_cast<uint32_t>(v);
  else if (name == "--input-delay") c.inputDelay = static_cast<int32_t>(v);
  else if (name == "--rollback") c.rollback = static_cast<int32_t>(v);
  else if (name == "--start-delay") c.startDelayMs = static_cast<int32_t>(v);
  else if (name == "--watchers") c.watchers = static_cast<int32_t>(v);
}

// The prefix naming the argv index, as 'argument 3: '.
std::string at(int i) { return "argument " + std::to_string(i) + ": "; }

// One way to meet the other side, and the options that go with it.
bool onlineSidesAgree(const SimCommand& c, std::string& error) {
  // Counts the ways of meeting the other side, booleans adding as 0 or 1; --host 5000 with
  // --host-room gives 2 and is refused, as is giving none.
  const int ways = (c.hostPort != 0) + !c.join.empty() + c.hostRoom + !c.joinRoom.empty();
  if (ways != 1) {
    error = "online needs one of --host PORT, --join HOST:PORT, --host-room or --join-room CODE";
    return false;
  }
  const bool room = c.hostRoom || !c.joinRoom.empty();
  // Room ways need --server and direct ways must not have it, so the two flags being equal is
  // exactly the mismatch.
  if (room == c.server.empty()) {
    error = room ? "--host-room and --join-room need --server HOST[:PORT]"
                 : "--server goes with --host-room or --join-room";
    return false;
  }
  // With server use already consistent, this refuses --server-ca alongside --host or --join.
  if (!c.serverCa.empty() && c.server.empty()) {
    error = "--server-ca goes with --server";
    return false;
  }
  if (c.watch && c.joinRoom.empty()) {
    error = "--watch goes with --join-room";
    return false;
  }
  if (c.watchers != 0 && !c.hostRoom) {
    error = "--watchers goes with --host-room";
    return false;
  }
  // Compared with a default SimCommand's value, so an explicit --max-frames equal to the default
  // passes as if absent.
  if (c.maxFrames != SimCommand().maxFrames && !c.watch) {
    error = "online: --max-frames goes with --watch (the watcher leaves after that many frames)";
    return false;
  }
  return true;
}

}  // namespace

// Only the synopsis lines; simUsage appends the option descriptions to them.
const char* simSynopsis() {
  return "Usage: vessa-sim match [--rule-set R] [--difficulty D] [--group-size G] [--left N] [--right N]\n"
         "                       [--seed S] [--matches M] [--max-frames F] [--trace FILE] [--record FILE]\n"
         "       vessa-sim ladder [--rule-set R] [--difficulty D] [--group-size G] [--opponents A,B,...]\n"
         "                        [--seed S] [--matches M] [--max-frames F]\n"
         "       vessa-sim scenario FILE [--frames N]\n"
         "       vessa-sim replay FILE [--from FRAME] [--trace FILE]\n"
         "                        [--take left|right [--level N] [--input-seed S] [--record FILE]]\n"
         "       vessa-sim online (--host PORT | --join HOST:PORT) [--input-seed N] [--input-delay D] [--paced]\n"
         "                        [--start-delay MS]\n"
         "                        [--rule-set R] [--difficulty D] [--group-size G] [--seed S]\n"
         "                        [--trace FILE] [--record FILE]\n"
         "       vessa-sim online --server HOST[:PORT] [--server-ca FILE]\n"
         "                        (--host-room [--watchers N] | --join-room CODE [--watch [--max-frames F]])\n"
         "                        [--input-seed N] [--input-delay D] [--paced] [--start-delay MS]\n"
         "                        [--rule-set R] [--difficulty D] [--group-size G] [--seed S]\n"
         "                        [--trace FILE] [--record FILE]\n"
         "       vessa-sim synctest [--rule-set R] [--difficulty D] [--group-size G] [--seed S] [--frames N]\n"
         "                          [--rollback K]\n"
         "       vessa-sim rules-version\n"

         "       vessa-sim --help | --version\n";
}

const char* simUsage() {
  // Built once on the first call; being static, the string behind the returned pointer lasts for
  // the program's life.
  static const std::string last = std::to_string(kLastOpponent);
  static const std::string usage = std::string(simSynopsis()) +
         "Plays Vessa matches between computer players without a window.\n"
         "\n"
         "  --rule-set R          the wells' rule set: 0, 1 or 2 (default 0)\n"
         "  --difficulty D        0, 1 or 2 (default 0)\n"
         "  --group-size G        the rule set's group size, 2 to 5 (default: its own)\n"
         "  --left N, --right N   the two computer opponents, 1 to " + last + " (default 1)\n"
         "  --opponents A,B,...   the ladder's opponents, 1 to " + last + " (default 1,4,7,10)\n"
         "  --seed S              seeds the generator at start and every round (default 1)\n"
         "  --matches M           how many matches to play (default 1)\n"
         "  --max-frames F        ends a match that has gone on F frames (default 2000000);\n"
         "                        online --watch: leaves after watching F frames\n"
         "  --trace FILE          writes one line per match frame to FILE; replay: - for standard output,\n"
         "                        in place of the report\n"
         "  --from FRAME          replay: the trace from match frame FRAME on (the first is 1)\n"
         "  --take left|right     replay: plays on from frame FROM, that side steered by a seeded\n"
         "                        random hand, the other by the computer; the trace is the new match's\n"
         "  --level N             replay --take: the computer's opponent on the other side, 1 to " + last + "\n"
         "                        (needed when a person played it; default: the computer that played it)\n"
         "  --record FILE         writes the match's recording to FILE (one match; replay --take:\n"
         "                        the new match's)\n"
         "  --frames N            a scenario's frame count, in place of the file's; synctest: frames to play\n"
         "  --rollback K          synctest: frames rolled back after every frame, 0 to 60 (default 8)\n"
         "  --host PORT           online: waits for the other side on UDP port PORT\n"
         "  --join HOST:PORT      online: joins the side hosting at HOST:PORT\n"
         "  --input-seed N        online, replay --take: seeds the random inputs (default 1)\n"
         "  --input-delay D       online: frames between an input and its effect, 0 to 8 (default 2)\n"
         "  --paced               online: a frame every 14 ms, not as fast as the peer allows\n"
         "  --start-delay MS      online: waits MS milliseconds between connecting and loading\n"
         "                        the match, as a busy machine does (0 to 60000, default 0)\n"
         "  --server HOST[:PORT]  online: meets the other side through the rendezvous server\n"
         "                        HOST (port 8883 unless given), by room code\n"
         "  --server-ca FILE      online: the certificate authority the server's TLS\n"
         "                        certificate must come from (default: the system's)\n"
         "  --host-room           online: opens a room, prints its code on the first line and\n"
         "                        plays the match with the player who joins it\n"
         "  --watchers N          online: the host starts the match once N watchers are in\n"
         "                        too (0 to 4, default 0; 20 s at most); more may come\n"
         "                        while it runs\n"
         "  --join-room CODE      online: joins the room of that code and plays its match\n"
         "  --watch               online: joins the room to watch its match, a little behind\n"
         "  -h, --help            shows this help and exits\n"
         "  --version             shows the version, build and rules version and exits\n"
         "\n"
         "Exit status: 0 when all went well, 1 when an online match stopped without\n"
         "a result, 2 for a command line, file or recording it refuses.\n";
  return usage.c_str();
}

bool parseSimCommand(int argc, const char* const* argv, SimCommand& c, std::string& error) {
  c = SimCommand();
  // Help and version are looked for in every argument before anything else, so 'match --bogus
  // --help' still shows help; the first of them found decides.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    c.help = arg == "-h" || arg == "--help";
    c.version = arg == "--version";
    if (c.help || c.version) return true;
  }
  // No argument beyond the program name means no mode.
  if (argc < 2) {
    error = "missing mode: match, ladder, scenario, replay, online, synctest or rules-version";
    return false;
  }
  // argv[1] must be the mode; an option placed before it is read as an unknown mode.
  const std::string mode = argv[1];
  if (mode == "match") c.mode = SimMode::match;
  else if (mode == "ladder") c.mode = SimMode::ladder;
  else if (mode == "scenario") c.mode = SimMode::scenario;
  else if (mode == "replay") c.mode = SimMode::replay;
  else if (mode == "online") c.mode = SimMode::online;
  else if (mode == "synctest") c.mode = SimMode::synctest;
  else if (mode == "rules-version") c.mode = SimMode::rulesVersion;
  else {
    error = at(1) + "unknown mode '" + mode + "' (match, ladder, scenario, replay or online)";
    return false;
  }
  int i = 2;
  bool takeOnly = false;  // replay: an option of --take
  if (c.mode == SimMode::scenario || c.mode == SimMode::replay) {
    // The file name must directly follow the mode; a next argument starting with '--' counts as
    // missing.
    if (argc < 3 || std::strncmp(argv[2], "--", 2) == 0) {
      error = at(2) + mode + " needs a file name";
      return false;
    }
    c.inputFile = argv[2];
    i = 3;
  }
  for (; i < argc; ++i) {
    const std::string name = argv[i];
    // In online mode these three flags take no value and are set directly, before the known and
    // allowed checks.
    if (c.mode == SimMode::online && (name == "--paced" || name == "--host-room" || name == "--watch")) {
      (name == "--paced" ? c.paced : name == "--watch" ? c.watch : c.hostRoom) = true;
      continue;
    }
    bool known = isTextOption(name) || name == "--paced" || name == "--host-room" || name == "--watch";
    for (const IntOption& o : kIntOptions) known = known || name == o.name;
    // An unknown name and a known one the mode refuses get different messages.
    if (!known || !allowed(c.mode, name)) {
      error = at(i) + (known ? "option '" + name + "' does not apply to " + mode
                             : "unknown option '" + name + "'");
      return false;
    }
    // Remembered across the loop so the check after it holds in whichever order --take and these
    // options come.
    takeOnly = takeOnly || (c.mode == SimMode::replay && (name == "--level" || name == "--input-seed" || name == "--record"));
    // Every option past this point takes a value, and incrementing i below makes the loop skip it.
    if (i + 1 >= argc) {
      error = at(i) + "option '" + name + "' needs a value";
      return false;
    }
    const char* value = argv[++i];
    // These keep their text as given, an empty one included.
    if (name == "--join" || name == "--server" || name == "--server-ca" || name == "--join-room") {
      (name == "--join" ? c.join : name == "--server" ? c.server : name == "--server-ca" ? c.serverCa : c.joinRoom) =
          value;
      continue;
    }
    if (name == "--take") {
      const std::string side = value;
      if (side != "left" && side != "right") {
        error = at(i) + "bad value '" + side + "' for --take (left or right)";
        return false;
      }
      // left is stored as 0 and right as 1.
      c.take = side == "left" ? 0 : 1;
      continue;
    }
    // Trace and record file names may not be empty; '-' for trace is checked after the loop.
    if (name == "--trace" || name == "--record") {
      if (*value == '\0') {
        error = at(i) + "empty file name for " + name;
        return false;
      }
      (name == "--trace" ? c.trace : c.record) = value;
      continue;
    }
    if (name == "--opponents") {
      if (!readList(value, c.opponents)) {
        error = at(i) + "bad opponent list '" + value + "' (numbers 1 to " + std::to_string(kLastOpponent) +
                ", separated by commas)";
        return false;
      }
      continue;
    }
    // Finds the option's row and reads the value within that row's range, storing it only when
    // valid.
    for (const IntOption& o : kIntOptions) {
      if (name != o.name) continue;
      int64_t v = 0;
      if (!readInt(value, o.low, o.high, v)) {
        error = at(i) + "bad value '" + value + "' for " + name + " (" + o.range + ")";
        return false;
      }
      store(c, name, v);
    }
  }
  // Online's cross-option rules run once every option has been read.
  if (c.mode == SimMode::online && !onlineSidesAgree(c, error)) return false;
  // Only replay may send the trace to standard output.
  if (c.trace == "-" && c.mode != SimMode::replay) {
    error = "--trace - (standard output) is for replay only";
    return false;
  }
  // --take stores only 0 or 1, so a negative take here means it never came.
  if (c.mode == SimMode::replay && c.take < 0 && takeOnly) {
    error = "--level, --input-seed and --record apply to replay with --take only";
    return false;
  }
  // A recording holds one match, so --record is refused with any --matches other than 1.
  if (!c.record.empty() && c.matches != 1) {
    error = "--record takes one match (--matches 1)";
    return false;
  }
  return true;
}
