// Room codes: what a host reads out to a friend in place of an address.
// Eight symbols of 32 (40 random bits) and a ninth that checks them, from
// an alphabet without I, L, O and U, shown in three groups of three
// ("7KD-M2Q-9XF"). What a player types is read forgivingly: case, spaces
// and dashes do not matter, O is read as 0 and I or L as 1; the check
// symbol catches any one mistyped symbol and any two neighbours swapped.
#pragma once

#include <cstdint>
#include <string>

constexpr int kRoomCodeRandomSymbols = 8;
constexpr int kRoomCodeSymbols = kRoomCodeRandomSymbols + 1;

// The code of 40 random bits (the low 40 of `bits`), as nine symbols
// without separators: the form that names the room on the server.
std::string roomCodeOf(uint64_t bits);
// A new code from the system's random source; false when it gave none.
bool newRoomCode(std::string& code);
// "7KD-M2Q-9XF" for "7KDM2Q9XF".
std::string showRoomCode(const std::string& code);

enum class RoomCodeReading { ok, empty, wrongLength, badSymbol, mistyped };

// Reads what a player typed into the nine-symbol form.
RoomCodeReading readRoomCode(const std::string& typed, std::string& code);
// What to tell the player about a reading other than ok.
const char* roomCodeProblem(RoomCodeReading reading);
