/*
 * Makes, shows and reads room codes. roomCodeOf spells 40 bits as eight base-32 symbols plus a
 * check symbol from checkOf, and newRoomCode feeds it system randomness. readRoomCode normalizes
 * typed text, checks it and returns the canonical nine-symbol form.
 */
#include "rendezvous/RoomCode.h"

#include "engine/SecureRandom.h"

namespace {

constexpr char kAlphabet[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
// Longer input than this is not a code mistyped, whatever it holds.
constexpr size_t kMaxTypedChars = 40;

// The value of a typed character, or -1.
int symbolValue(char c) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (c == 'O') return 0;
  if (c == 'I' || c == 'L') return 1;
  for (int v = 0; v < 32; ++v)
    if (kAlphabet[v] == c) return v;
  return -1;
}

// Multiplication in GF(32) (x^5 + x^2 + 1).
int times(int a, int b) {
  int product = 0;
  for (int i = 0; i < 5; ++i) {
    if (b & (1 << i)) product ^= a;
    // Shift-and-add: a is doubled each round and reduced by 0x25 when it reaches x^5. For example,
    // times(16, 2) shifts 16 to 32, which reduces to 5 (x^2 + 1).
    a <<= 1;
    if (a & 32) a ^= 0x25;
  }
  return product;
}

// The sum of symbol i times x^(i+1): a wrong symbol changes it by a
// non-zero multiple, two different neighbours swapped by (s+t)(x^i)(1+x),
// never zero either.
int checkOf(const int* values) {
  int check = 0;
  // The weights run 2, 4, 8, 16, 5, 10, 20, 13 for symbols 0 to 7.
  int weight = 2;
  for (int i = 0; i < kRoomCodeRandomSymbols; ++i) {
    check ^= times(values[i], weight);
    weight = times(weight, 2);
  }
  return check;
}

}  // namespace

std::string roomCodeOf(uint64_t bits) {
  int values[kRoomCodeRandomSymbols];
  std::string code;
  for (int i = 0; i < kRoomCodeRandomSymbols; ++i) {
    // Symbol 0 takes bits 39..35 and symbol 7 takes bits 4..0, so the most significant bits come
    // first; bits above the low 40 are ignored.
    values[i] = static_cast<int>((bits >> (5 * (kRoomCodeRandomSymbols - 1 - i))) & 31);
    code += kAlphabet[values[i]];
  }
  code += kAlphabet[checkOf(values)];
  return code;
}

bool newRoomCode(std::string& code) {
  uint8_t bytes[5];
  if (!FillSecureRandom(bytes, sizeof bytes)) return false;
  uint64_t bits = 0;
  // The five bytes pack big-endian into the low 40 bits.
  for (uint8_t b : bytes) bits = (bits << 8) | b;
  code = roomCodeOf(bits);
  return true;
}

std::string showRoomCode(const std::string& code) {
  std::string shown;
  for (size_t i = 0; i < code.size(); ++i) {
    if (i > 0 && i % 3 == 0) shown += '-';
    shown += code[i];
  }
  return shown;
}

RoomCodeReading readRoomCode(const std::string& typed, std::string& code) {
  code.clear();
  if (typed.size() > kMaxTypedChars) return RoomCodeReading::wrongLength;
  int values[kRoomCodeSymbols];
  int count = 0;
  bool bad = false;
  for (char c : typed) {
    if (c == ' ' || c == '-' || c == '\t') continue;
    const int v = symbolValue(c);
    if (v < 0) bad = true;
    // Symbols past the ninth are counted but not stored, so values never holds more than nine and
    // too-long input reports wrongLength.
    if (count < kRoomCodeSymbols) values[count] = v;
    ++count;
  }
  // Input of nothing but separators is empty. After that, any bad symbol wins over a wrong count,
  // then the length is checked, then the check symbol.
  if (count == 0) return RoomCodeReading::empty;
  if (bad) return RoomCodeReading::badSymbol;
  if (count != kRoomCodeSymbols) return RoomCodeReading::wrongLength;
  if (checkOf(values) != values[kRoomCodeRandomSymbols]) return RoomCodeReading::mistyped;
  for (int v : values) code += kAlphabet[v];
  return RoomCodeReading::ok;
}

const char* roomCodeProblem(RoomCodeReading reading) {
  switch (reading) {
    case RoomCodeReading::ok: return "";
    case RoomCodeReading::empty: return "Type the room code the host gave you";
    case RoomCodeReading::wrongLength: return "A room code has nine letters and digits, like 7KD-M2Q-9XF";
    case RoomCodeReading::badSymbol: return "A room code holds only the digits and the letters A to Z but U";
    case RoomCodeReading::mistyped: return "This room code is mistyped: check it with the host";
  }
  return "";
}
