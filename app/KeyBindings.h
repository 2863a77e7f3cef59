// Which keys and pad buttons make which Board input, for each of the three
// ways players sit at this machine. Keys are kept by their position on the
// keyboard, so the file means the same whatever layout is in use; menus show
// them by the layout's own labels. Kept in a small text file of its own.
#pragma once

#include <array>
#include <string>

enum class Seat : uint8_t { onePlayer, leftPlayer, rightPlayer };
constexpr int kSeatCount = 3;

enum class Action : uint8_t { slideLeft, slideRight, drop, turn, turnAlt };
constexpr int kActionCount = 5;
constexpr int kKeysPerAction = 2;

struct SeatBindings {
  // Key positions (0: none) of each action.
  std::array<std::array<int, kKeysPerAction>, kActionCount> keys{};
  // The pad button of each action (-1: none). The left stick slides and
  // drops as well.
  std::array<int, kActionCount> buttons{};

  const std::array<int, kKeysPerAction>& keysOf(Action a) const { return keys[static_cast<int>(a)]; }
  std::array<int, kKeysPerAction>& keysOf(Action a) { return keys[static_cast<int>(a)]; }
  int buttonOf(Action a) const { return buttons[static_cast<int>(a)]; }
  bool operator==(const SeatBindings& o) const { return keys == o.keys && buttons == o.buttons; }
};

struct KeyBindings {
  std::array<SeatBindings, kSeatCount> seats;

  const SeatBindings& of(Seat s) const { return seats[static_cast<int>(s)]; }
  SeatBindings& of(Seat s) { return seats[static_cast<int>(s)]; }
  bool operator==(const KeyBindings& o) const { return seats == o.seats; }
};

// The keys the game has always had, where the current layout puts them: the
// arrows, Space and Control for one player (either Control: one player has
// no neighbour), Z, X, C, left Control and left Shift on the left, the
// arrows, Space and right Control on the right; the d-pad, south and east
// buttons on every pad.
KeyBindings defaultBindings();
SeatBindings defaultSeatBindings(Seat seat);

// The seat that plays beside this one on the same keyboard, or the seat
// itself when it plays alone.
Seat neighbourSeat(Seat seat);
// True when the key at keys[slot] of `action` also does something else in
// this seat or in its neighbour.
bool keyUsedTwice(const KeyBindings& b, Seat seat, Action action, int slot);

// The file: one line per action and seat, "seat.action = Key or Key", and
// "seat.pad.action = button", with the layout-free key names.
std::string bindingsToText(const KeyBindings& b);
// Reads the lines it understands over `b`; a damaged or unknown line is
// left out. Returns how many were left out and, in `firstBad`, the number of
// the first one.
int bindingsFromText(const std::string& text, KeyBindings& b, int& firstBad);

// The program's bindings, read by the match's keyboard input.
KeyBindings& playerBindings();
// controls.txt beside the other settings: a missing file gives the
// defaults, damaged lines are ignored with one message on stderr.
void loadBindings();
void saveBindings();

const char* seatName(Seat seat);      // "one-player", as in the file
const char* actionName(Action action);  // "slide-left"
