// Room codes: what players type is read forgivingly, every one-symbol slip
// and swap is caught by the check symbol, and new codes come from the
// system's random source.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "rendezvous/RoomCode.h"

namespace {
const std::string kCode = roomCodeOf(0x3A5F00C7E1ull);
}  // namespace

// Each typed form of one code must read back as that code. Each damaged form must give its own
// reading and leave the result empty.
TEST(RoomCode, ReadsWhatPlayersType) {
  // The shown form is two characters longer than the code, so the reader must drop whatever
  // showRoomCode adds.
  const std::string shown = showRoomCode(kCode);
  ASSERT_EQ(shown.size(), 11u);
  std::string lower = shown;
  // The cast to unsigned char keeps std::tolower defined for bytes above 127.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The groups are split by one space and then by two, so runs of blanks must be skipped as well.
  const std::string spaced = kCode.substr(0, 3) + " " + kCode.substr(3, 3) + "  " + kCode.substr(6);

  // The letter-O case below types O and o in place of these eight zeros and must still land on
  // this code.
  const std::string zeros = roomCodeOf(0);  // "00000000" and its check symbol
  const struct {
    std::string typed;
    RoomCodeReading reading;
    std::string code;
  } cases[] = {
      {kCode, RoomCodeReading::ok, kCode},
      {shown, RoomCodeReading::ok, kCode},
      {lower, RoomCodeReading::ok, kCode},
      {spaced, RoomCodeReading::ok, kCode},
      {" \t" + shown + " ", RoomCodeReading::ok, kCode},
      {"OoOOoOOo" + zeros.substr(8), RoomCodeReading::ok, zeros},  // O read as 0
      {"", RoomCodeReading::empty, ""},
      {" - -", RoomCodeReading::empty, ""},
      {kCode.substr(0, 8), RoomCodeReading::wrongLength, ""},
      {kCode + "7", RoomCodeReading::wrongLength, ""},
      {std::string(400, '7'), RoomCodeReading::wrongLength, ""},
      {kCode.substr(0, 4) + "U" + kCode.substr(5), RoomCodeReading::badSymbol, ""},
      {kCode.substr(0, 4) + "*" + kCode.substr(5), RoomCodeReading::badSymbol, ""},
      {kCode.substr(0, 4) + "\xc3\x89" + kCode.substr(5), RoomCodeReading::badSymbol, ""},
      {"192.168.1.20:7345", RoomCodeReading::badSymbol, ""},
  };
  for (const auto& c : cases) {
    // The result starts out non-empty, so each case proves readRoomCode overwrites it: with the
    // code on ok, with the empty string on every other reading.
    std::string code = "stale";
    EXPECT_EQ(readRoomCode(c.typed, code), c.reading) << c.typed;
    EXPECT_EQ(code, c.code) << c.typed;
    // roomCodeProblem gives empty text only for ok and a message for every failed reading.
    EXPECT_EQ(std::string(roomCodeProblem(c.reading)).empty(), c.reading == RoomCodeReading::ok);
  }
}

TEST(RoomCode, TheCheckCatchesEverySlipAndSwap) {
  // The alphabet has 32 symbols: ten digits and 26 letters less I, L, O and U. That is why "U"
  // above reads as a bad symbol, not a slip.
  const std::string alphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
  // All zeros, all 40 bits set, and two mixed patterns.
  for (uint64_t bits : {0ull, 0x3A5F00C7E1ull, 0xFFFFFFFFFFull, 0x0123456789ull}) {
    const std::string code = roomCodeOf(bits);
    std::string read;
    ASSERT_EQ(readRoomCode(code, read), RoomCodeReading::ok);
    // Every position, the check symbol included, is tried with each of the 31 other symbols.
    for (int i = 0; i < kRoomCodeSymbols; ++i) {
      for (char c : alphabet) {
        if (c == code[i]) continue;
        std::string typo = code;
        typo[i] = c;
        EXPECT_EQ(readRoomCode(typo, read), RoomCodeReading::mistyped) << typo;
      }
      // Swapping two equal neighbours gives the same code back, so only differing pairs count as a
      // swap.
      if (i + 1 < kRoomCodeSymbols && code[i] != code[i + 1]) {
        std::string swapped = code;
        std::swap(swapped[i], swapped[i + 1]);
        EXPECT_EQ(readRoomCode(swapped, read), RoomCodeReading::mistyped) << swapped;
      }
    }
  }
}

TEST(RoomCode, NewCodesAreReadableAndDiffer) {
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    std::string code, read;
    ASSERT_TRUE(newRoomCode(code));
    ASSERT_EQ(readRoomCode(showRoomCode(code), read), RoomCodeReading::ok) << code;
    EXPECT_EQ(read, code);
    seen.insert(code);
  }
  // For 200 draws from 2^40, the chance of any repeat is about 19900 / 1.1e12, near 2e-8.
  EXPECT_EQ(seen.size(), 200u);  // a repeat in 2^40 would be a broken source
  // Every bit of the 40 reaches the code.
  for (int bit = 0; bit < 40; ++bit) EXPECT_NE(roomCodeOf(1ull << bit), roomCodeOf(0)) << bit;
  // Bit 40 lies past the 40 bits a code holds, so it is dropped and the code equals the one for 0.
  EXPECT_EQ(roomCodeOf(1ull << 40), roomCodeOf(0));
}
