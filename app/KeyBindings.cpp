/*
 * Turns the per-seat key and pad bindings into the controls.txt text and back, and keeps the
 * program's single shared copy. Writing goes through bindingsToText, one line per seat and action.
 * Reading trims each line and passes it to readLine, which splits it into a seat, an optional
 * "pad." prefix and an action. readLine writes into the bindings only when every part is
 * understood. loadBindings first resets the shared copy from defaultBindings, so any line the file
 * lacks or gets wrong keeps its default.
 */
#include "app/KeyBindings.h"

#include <cstdio>
#include <sstream>
#include <vector>

#include "app/SettingsFiles.h"
#include "engine/KControls.h"

namespace {

// Indexed by Seat and Action. The same names are written and read, and indexOf matches them
// exactly, case included.
constexpr const char* kSeatNames[kSeatCount] = {"one-player", "left-player", "right-player"};
constexpr const char* kActionNames[kActionCount] = {"slide-left", "slide-right", "drop", "turn", "turn-2"};
constexpr const char* kKeySeparator = " or ";

// Today's key set of each seat, as engine key ids, the second key of an
// action after it (kKeyCount: none).
struct DefaultKeys {
  uint8_t keys[kActionCount][kKeysPerAction];
};
// kKeyCount lies past every engine key id, so it can mark an empty second key; defaultSeatBindings
// turns it into position 0.
constexpr uint8_t kNone = kKeyCount;
constexpr DefaultKeys kDefaults[kSeatCount] = {
    {{{kKeyLeft, kNone}, {kKeyRight, kNone}, {kKeyDown, kNone}, {kKeySpace, kNone},
      {kKeyRightControl, kKeyLeftControl}}},
    {{{kKeyZ, kNone}, {kKeyC, kNone}, {kKeyX, kNone}, {kKeyLeftControl, kNone}, {kKeyLeftShift, kNone}}},
    {{{kKeyLeft, kNone}, {kKeyRight, kNone}, {kKeyDown, kNone}, {kKeySpace, kNone}, {kKeyRightControl, kNone}}},
};
// Every seat gets the same pad buttons.
constexpr int kDefaultButtons[kActionCount] = {kPadLeft, kPadRight, kPadDown, kPadSouth, kPadEast};

// Strips spaces, tabs and carriage returns at both ends, and all-blank input gives "". Example: "
// Z \r" gives a = 2 and a last non-blank index of 2, so the result is substr(2, 1), which is "Z".
std::string trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

template <size_t N>
int indexOf(const char* const (&names)[N], const std::string& name) {
  for (size_t i = 0; i < N; ++i)
    if (name == names[i]) return static_cast<int>(i);
  return -1;
}

// Splits on " or " with its spaces, trimming each part; text without the separator gives one part.
// Example: in "Z or X" the separator is found at 1, giving "Z", and start moves to 5, giving "X".
std::vector<std::string> splitKeys(const std::string& value) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = value.find(kKeySeparator, start);
    parts.push_back(trim(value.substr(start, at == std::string::npos ? std::string::npos : at - start)));
    if (at == std::string::npos) return parts;
    start = at + std::char_traits<char>::length(kKeySeparator);
  }
}

// One line "seat.action = ..." or "seat.pad.action = ..." into b.
bool readLine(const std::string& line, KeyBindings& b) {
  const size_t eq = line.find('=');
  if (eq == std::string::npos) return false;
  const std::string name = trim(line.substr(0, eq)), value = trim(line.substr(eq + 1));
  const size_t dot = name.find('.');
  if (dot == std::string::npos) return false;
  const int seat = indexOf(kSeatNames, name.substr(0, dot));
  std::string action = name.substr(dot + 1);
  // rfind at position 0 tests for a "pad." prefix, whose four characters are then dropped. So
  // "left-player.pad.drop" gives the action "drop" with pad true.
  const bool pad = action.rfind("pad.", 0) == 0;
  if (pad) action = action.substr(4);
  const int a = indexOf(kActionNames, action);
  if (seat < 0 || a < 0) return false;
  SeatBindings& s = b.seats[static_cast<size_t>(seat)];
  if (pad) {
    // An empty value clears the button to -1. An unknown button name rejects the line and leaves b
    // as it was.
    const int button = value.empty() ? -1 : KControls::PadButtonFromId(value);
    if (!value.empty() && button < 0) return false;
    s.buttons[static_cast<size_t>(a)] = button;
    return true;
  }
  // The keys are built aside so that a rejected line writes nothing. An empty value stores 0 in
  // both slots, which unbinds the action. More parts than kKeysPerAction, or any name that
  // PositionFromId maps to 0, rejects the line.
  std::array<int, kKeysPerAction> keys{};
  if (!value.empty()) {
    const std::vector<std::string> parts = splitKeys(value);
    if (parts.size() > kKeysPerAction) return false;
    for (size_t i = 0; i < parts.size(); ++i)
      if ((keys[i] = KControls::PositionFromId(parts[i])) == 0) return false;
  }
  // A later line for the same seat and action replaces an earlier one.
  s.keys[static_cast<size_t>(a)] = keys;
  return true;
}

}  // namespace

const char* seatName(Seat seat) { return kSeatNames[static_cast<int>(seat)]; }
const char* actionName(Action action) { return kActionNames[static_cast<int>(action)]; }

SeatBindings defaultSeatBindings(Seat seat) {
  SeatBindings s;
  const DefaultKeys& d = kDefaults[static_cast<int>(seat)];
  for (int a = 0; a < kActionCount; ++a) {
    for (int k = 0; k < kKeysPerAction; ++k)
      s.keys[a][k] = d.keys[a][k] == kNone ? 0 : KControls::PositionOfKey(d.keys[a][k]);
    s.buttons[a] = kDefaultButtons[a];
  }
  return s;
}

KeyBindings defaultBindings() {
  KeyBindings b;
  for (int s = 0; s < kSeatCount; ++s) b.seats[s] = defaultSeatBindings(static_cast<Seat>(s));
  return b;
}

Seat neighbourSeat(Seat seat) {
  switch (seat) {
    case Seat::leftPlayer: return Seat::rightPlayer;
    case Seat::rightPlayer: return Seat::leftPlayer;
    default: return seat;
  }
}

// Counts the key in every slot of this seat, its own slot included, and in the neighbour's slots
// only when there is a neighbour, so a count above one means a second use. Example: if
// left-player's drop were on the Left arrow, it counts 1 here and 1 in right-player's slide-left,
// giving true.
bool keyUsedTwice(const KeyBindings& b, Seat seat, Action action, int slot) {
  const int key = b.of(seat).keysOf(action)[static_cast<size_t>(slot)];
  if (key == 0) return false;
  const Seat neighbour = neighbourSeat(seat);
  int uses = 0;
  for (int a = 0; a < kActionCount; ++a)
    for (int k = 0; k < kKeysPerAction; ++k)
      uses += (b.of(seat).keys[a][k] == key) + (neighbour != seat && b.of(neighbour).keys[a][k] == key);
  return uses > 1;
}

std::string bindingsToText(const KeyBindings& b) {
  std::string out =
      "# Vessa's controls. seat.action = up to two keys (\"or\" between them), named\n"
      "# by where they sit on a US keyboard; seat.pad.action = one pad button.\n";
  for (int s = 0; s < kSeatCount; ++s) {
    for (int a = 0; a < kActionCount; ++a) {
      out += std::string(kSeatNames[s]) + "." + kActionNames[a] + " =";
      // The first key follows "=" after one space and later ones follow " or ". Unset slots are
      // skipped, so an unbound action's line ends at "=".
      const char* separator = " ";
      for (int key : b.seats[s].keys[a]) {
        if (key == 0) continue;
        out += separator + KControls::PositionId(key);
        separator = kKeySeparator;
      }
      out += "\n";
    }
    for (int a = 0; a < kActionCount; ++a) {
      const std::string button = KControls::PadButtonId(b.seats[s].buttons[a]);
      // An empty button id leaves the line ending at "=", which readLine reads back as -1.
      out += std::string(kSeatNames[s]) + ".pad." + kActionNames[a] + " =" + (button.empty() ? "" : " " + button) + "\n";
    }
  }
  return out;
}

int bindingsFromText(const std::string& text, KeyBindings& b, int& firstBad) {
  std::istringstream in(text);
  std::string line;
  // number counts every line from 1, comments and blanks included, so firstBad matches the line
  // number a text editor shows.
  int number = 0, bad = 0;
  firstBad = 0;
  while (std::getline(in, line)) {
    ++number;
    line = trim(line);
    if (line.empty() || line[0] == '#' || readLine(line, b)) continue;
    // Only the first bad line's number is kept, while bad goes on counting.
    if (bad++ == 0) firstBad = number;
  }
  return bad;
}

KeyBindings& playerBindings() {
  // Built from the defaults on the first call and shared afterwards.
  static KeyBindings bindings = defaultBindings();
  return bindings;
}

void loadBindings() {
  KeyBindings& b = playerBindings();
  // Reset before reading so that lines missing from the file keep their defaults and a missing
  // file leaves the defaults untouched.
  b = defaultBindings();
  std::string text;
  if (!readSettingsText("controls.txt", text)) return;
  int firstBad = 0;
  if (const int bad = bindingsFromText(text, b, firstBad))
    std::fprintf(stderr, "vessa: controls.txt: %d damaged or unknown line%s ignored (the first is line %d)\n", bad,
                 bad == 1 ? "" : "s", firstBad);
}

void saveBindings() { storeSettingsText("controls.txt", bindingsToText(playerBindings())); }
