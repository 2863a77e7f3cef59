/*
 * Reads argv into one CommandLine value by matching each word against kOptions, a table of rows
 * that also writes the usage text. parseCommandLine splits a "--name=value" word, finds the row,
 * takes a value from the same word or the next one as the row's Value kind allows, then sets the
 * row's flag or hands the value to its apply function. The apply functions share one rule through
 * playsAlready: at most one of --replay, --host and --join. readCommandLine wraps the parse,
 * prints the error, help or version, and returns the exit status, or -1 when the game should
 * start.
 */
#include "app/CommandLine.h"

#include <algorithm>

#include "match/VersionText.h"
#include "engine/KEnetLink.h"
#include "engine/KMqttLink.h"

namespace {

// none is a switch; required takes the text after '=' or else the next word, whatever it starts
// with; optional takes the text after '=' or a next word that does not start with '-'.
enum class Value { none, required, optional };

// Every row in kOptions fills exactly one of `flag` and `apply`.
struct Option {
  const char* shortName;  // or nullptr
  const char* name;
  Value value;
  const char* valueName;
  const char* help;
  // A switch sets its flag; an option with a value hands it to `apply`
  // (nullptr when an optional value is left out), which is false with
  // `error` set when it refuses it.
  bool CommandLine::*flag;
  bool (*apply)(CommandLine& command, const char* value, std::string& error);
};

// True, with `error` set, once a replay file or an online request is already recorded, so a second
// such option is refused, even "--host --host".
bool playsAlready(const CommandLine& c, std::string& error) {
  if (c.replay.empty() && !c.online) return false;
  error = "only one of --replay, --host and --join can be given";
  return true;
}

bool applyReplay(CommandLine& c, const char* value, std::string& error) {
  if (playsAlready(c, error)) return false;
  // A required value is never nullptr here, but "--replay=" gives an empty one.
  if (*value == '\0') {
    error = "option '--replay' needs FILE";
    return false;
  }
  c.replay = value;
  return true;
}

bool applyHost(CommandLine& c, const char* value, std::string& error) {
  if (playsAlready(c, error)) return false;
  // `online` is set before the port is checked; a bad port still makes the whole parse fail, so
  // the half-filled value is not used.
  c.online = c.onlineRequest.connectNow = true;
  c.onlineRequest.host = true;
  std::string ignored;
  // Without a value the port stays as OnlineRequest holds it. With one, the port is read as the
  // port part of an address: "--host 9000" is parsed as "-:9000", and the parsed name is thrown
  // away.
  if (value && !KEnetLink::ParseAddress(std::string("-:") + value, kOnlinePort, ignored, c.onlineRequest.port)) {
    error = std::string("bad port '") + value + "' for --host (1 to 65535)";
    return false;
  }
  return true;
}

bool applyJoin(CommandLine& c, const char* value, std::string& error) {
  if (playsAlready(c, error)) return false;
  c.online = c.onlineRequest.connectNow = true;
  c.onlineRequest.host = false;
  // The raw text is kept; parsing here only checks it, and the parsed name and port are dropped.
  c.onlineRequest.address = value;
  std::string name;
  uint16_t port = 0;
  if (!KEnetLink::ParseAddress(value, kOnlinePort, name, port)) {
    error = std::string("bad address '") + value + "' for --join (HOST or HOST:PORT)";
    return false;
  }
  return true;
}

bool applyServer(CommandLine& c, const char* value, std::string& error) {
  std::string host;
  uint16_t port = 0;
  // Checked against the broker's default port, but only the raw text is kept.
  if (!KMqttLink::ParseServer(value, KBrokerSettings().port, host, port)) {
    error = std::string("bad server '") + value + "' for --server (HOST or HOST:PORT)";
    return false;
  }
  c.server.address = value;
  return true;
}

bool applyServerCa(CommandLine& c, const char* value, std::string& error) {
  if (*value == '\0') {
    error = "option '--server-ca' needs FILE";
    return false;
  }
  c.server.caFile = value;
  return true;
}

// The row order is both the order of the usage lines and the order findOption searches.
const Option kOptions[] = {
    {nullptr, "--replay", Value::required, "FILE", "show the recorded match in FILE, then quit", nullptr,
     applyReplay},
    {nullptr, "--host", Value::optional, "[PORT]", "host an online match on UDP port PORT (default 7345)", nullptr,
     applyHost},
    {nullptr, "--join", Value::required, "CODE|HOST[:PORT]",
     "join room CODE, or the match hosted at HOST (port 7345)", nullptr, applyJoin},
    {nullptr, "--server", Value::required, "HOST[:PORT]",
     "the server rooms go through (port 8883); kept", nullptr, applyServer},
    {nullptr, "--server-ca", Value::required, "FILE",
     "that server's certificate authority; kept", nullptr, applyServerCa},
    {nullptr, "--dialog", Value::none, "", "show the start-up dialog, also when it is set to be skipped",
     &CommandLine::dialog, nullptr},
    {"-h", "--help", Value::none, "", "show this help and quit", &CommandLine::help, nullptr},
    {nullptr, "--version", Value::none, "", "show the version, build and rules version and quit",
     &CommandLine::version, nullptr},
};

// Exact matches only, so an abbreviation such as "--hel" is unrecognized.
const Option* findOption(const std::string& name) {
  for (const Option& o : kOptions)
    if (name == o.name || (o.shortName && name == o.shortName)) return &o;
  return nullptr;
}

std::string makeUsage() {
  std::string text =
      "Usage: vessa [OPTION]\n"
      "Play Vessa, the two-player falling-pair puzzle game. Without an option the\n"
      "start-up dialog opens first; --host and --join connect after it.\n\n";
  for (const Option& o : kOptions) {
    // Each row shows "  " plus a short name and ", " or four spaces, then the long name and value
    // name, padded to 28 or to two spaces more. "--join CODE|HOST[:PORT]" gives 2+4+6+1+16 = 29
    // characters, padded to 31.
    std::string column = std::string("  ") + (o.shortName ? o.shortName + std::string(", ") : "    ") + o.name;
    if (o.value != Value::none) column += std::string(" ") + o.valueName;
    column.resize(std::max<size_t>(column.size() + 2, 28), ' ');
    text += column + o.help + "\n";
  }
  text +=
      "\nExit status: 0 when all went well, 1 after a failure shown in a box,\n"
      "2 for a command line it refuses.\n";
  return text;
}

}  // namespace

bool parseCommandLine(int argc, const char* const* argv, CommandLine& command, std::string& error) {
  // Starts from defaults so nothing from an earlier call is kept.
  command = CommandLine();
  for (int i = 1; i < argc; ++i) {
    std::string name = argv[i];
    std::string value;
    bool hasValue = false;
    const size_t equals = name.find('=');
    // Only words starting with "--" are split at '='; "-h=x" stays whole and is unrecognized.
    if (name.compare(0, 2, "--") == 0 && equals != std::string::npos) {
      value = name.substr(equals + 1);
      name.resize(equals);
      hasValue = true;
    }
    const Option* option = findOption(name);
    if (!option) {
      // An empty word reads '\0' here, so it is reported as an unexpected argument.
      error = (name[0] == '-' ? "unrecognized option '" : "unexpected argument '") + std::string(argv[i]) + "'";
      return false;
    }
    if (option->value == Value::none && hasValue) {
      error = "option '" + name + "' takes no value";
      return false;
    }
    // The next word is taken even when it looks like an option: "--replay --help" replays a file
    // named "--help".
    if (option->value == Value::required && !hasValue) {
      if (i + 1 >= argc) {
        error = "option '" + name + "' needs " + option->valueName;
        return false;
      }
      value = argv[++i];
      hasValue = true;
    }
    if (option->value == Value::optional && !hasValue && i + 1 < argc && argv[i + 1][0] != '-') {
      value = argv[++i];
      hasValue = true;
    }
    if (option->flag) command.*option->flag = true;
    // An optional value that was left out reaches `apply` as nullptr.
    if (option->apply && !option->apply(command, hasValue ? value.c_str() : nullptr, error)) return false;
    // Help and version end the parse at once, so later words are not checked: "--help --bogus"
    // shows the help.
    if (command.help || command.version) return true;
  }
  return true;
}

int readCommandLine(int argc, const char* const* argv, CommandLine& command, FILE* out, FILE* err) {
  std::string error;
  if (!parseCommandLine(argc, argv, command, error)) {
    std::fprintf(err, "vessa: %s\nUsage: vessa [OPTION]\nTry 'vessa --help' for more information.\n",
                 error.c_str());
    return kExitUsage;
  }
  if (command.help) {
    std::fputs(makeUsage().c_str(), out);
    return 0;
  }
  if (command.version) {
    std::fputs(versionText("vessa").c_str(), out);
    return 0;
  }
  // -1 is the only status that does not end the program.
  return -1;
}
