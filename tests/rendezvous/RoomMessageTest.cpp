// The room messages: every kind round-trips, and a table of damaged and
// hostile messages, each changed in one place from a good one, is refused.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/rendezvous/RoomFixtures.h"
#include "rendezvous/RoomMessage.h"

namespace {

// The good message that each hostile case damages. Its sender is non-zero and its seat is watcher.
RoomMessage answerMessage() {
  RoomMessage m;
  m.kind = RoomMessageKind::answer;
  m.sender = 0x1122334455667788ull;
  m.seat = Seat::watcher;
  m.description = descriptionOf("guest");
  return m;
}

// The good relay message that the relay cases each change in one field.
RoomMessage relayAccessMessage() {
  RoomMessage m;
  m.kind = RoomMessageKind::relayAccess;
  m.sender = 5;
  m.relayPort = 3478;
  m.lifetime = 3600;
  m.relayUser = "1797284400:vessa";
  m.relayPassword = "uTTj1XS9HXw7v0kN8y8EfAH8Ydh=";
  return m;
}

std::vector<uint8_t> bytesOf(const RoomMessage& m) {
  std::vector<uint8_t> out;
  encodeRoomMessage(m, out);
  return out;
}

// Only whether decoding succeeds matters here; the decoded message is thrown away.
bool decodes(const std::vector<uint8_t>& bytes) {
  RoomMessage m;
  return decodeRoomMessage(bytes.data(), bytes.size(), m);
}

// Offsets in an answer: header 4, sender 8, seat 1, then the user (length
// and text), the password, the count and the first candidate.
constexpr size_t kSeat = 12;
constexpr size_t kUser = 13;
// With the user "guest": 13, plus 1 length byte, plus 5 letters, plus 1 password length byte, plus
// 26 password characters, gives 46.
constexpr size_t kCount = kUser + 1 + 5 + 1 + 26;
// At 47 is the first candidate's kind byte, and at 48 its family byte.
constexpr size_t kFirst = kCount + 1;  // kind, family, 4 address bytes, port, priority, foundation

}  // namespace

TEST(RoomMessage, EveryKindRoundTrips) {
  RoomMessage offer;
  offer.kind = RoomMessageKind::offer;
  offer.sender = 9;
  offer.playerSeatTaken = true;
  // The watcher count sits at its upper limit, which must still round-trip.
  offer.watchers = kMaxWatchers;
  RoomMessage welcome;
  welcome.kind = RoomMessageKind::reply;
  welcome.sender = 9;
  welcome.guest = 0xffffffffffffffffull;
  welcome.description = descriptionOf("host");
  // A refusal carries no description; one with candidates is among the refused cases below.
  RoomMessage refusal = welcome;
  refusal.verdict = Verdict::roomFull;
  refusal.description = PeerDescription();
  RoomMessage probe;
  probe.kind = RoomMessageKind::probe;
  probe.sender = 3;
  RoomMessage request;
  request.kind = RoomMessageKind::relayRequest;
  request.sender = 4;
  RoomMessage access = relayAccessMessage();
  RoomMessage full = answerMessage();
  full.description.candidates.clear();
  // Every candidate has a different port, so the full list holds no repeated address.
  for (uint16_t i = 0; i < kMaxCandidates; ++i)
    full.description.candidates.push_back(candidateOf(CandidateKind::mapped, {203, 0, 113, 9}, 1000 + i));

  // Fields are compared one by one, so a field lost by the encoder shows up by name.
  for (const RoomMessage& m : {offer, answerMessage(), welcome, refusal, probe, full, request, access}) {
    const std::vector<uint8_t> bytes = bytesOf(m);
    EXPECT_LE(bytes.size(), kMaxRoomMessageBytes);
    RoomMessage back;
    ASSERT_TRUE(decodeRoomMessage(bytes.data(), bytes.size(), back)) << static_cast<int>(m.kind);
    EXPECT_EQ(back.kind, m.kind);
    EXPECT_EQ(back.sender, m.sender);
    EXPECT_EQ(back.playerSeatTaken, m.playerSeatTaken);
    EXPECT_EQ(back.watchers, m.watchers);
    EXPECT_EQ(back.seat, m.seat);
    EXPECT_EQ(back.guest, m.guest);
    EXPECT_EQ(back.verdict, m.verdict);
    EXPECT_EQ(back.description, m.description);
    EXPECT_EQ(back.relayPort, m.relayPort);
    EXPECT_EQ(back.lifetime, m.lifetime);
    EXPECT_EQ(back.relayUser, m.relayUser);
    EXPECT_EQ(back.relayPassword, m.relayPassword);
  }
  // An IPv6 address is printed in brackets with its zero groups compressed; an IPv4 address is
  // printed as dotted digits.
  EXPECT_EQ(candidateAddress(descriptionOf("x").candidates[2]), "[2001:db8::7]:3478");
  EXPECT_EQ(candidateAddress(descriptionOf("x").candidates[0]), "192.168.1.20:40000");
}

TEST(RoomMessage, RefusesHostileMessages) {
  const std::vector<uint8_t> good = bytesOf(answerMessage());
  ASSERT_TRUE(decodes(good));
  // Checks the offsets above against the real encoding before any case depends on them.
  ASSERT_EQ(good[kFirst], 1);  // the first candidate's kind
  ASSERT_EQ(good[kFirst + 1], 4);

  using Edit = std::function<void(std::vector<uint8_t>&)>;
  auto at = [](size_t i, uint8_t v) { return Edit([=](std::vector<uint8_t>& b) { b[i] = v; }); };
  // The second candidate is changed and the whole message re-encoded. Counts and lengths stay
  // consistent, so only the one rule under test is broken.
  auto withCandidate = [](std::function<void(Candidate&)> change) {
    return Edit([=](std::vector<uint8_t>& b) {
      RoomMessage m = answerMessage();
      change(m.description.candidates[1]);
      b = bytesOf(m);
    });
  };
  // The bytes of `base` changed by `change`.
  auto from = [](RoomMessage base, std::function<void(RoomMessage&)> change) {
    return Edit([=](std::vector<uint8_t>& b) {
      RoomMessage m = base;
      change(m);
      b = bytesOf(m);
    });
  };
  auto withMessage = [&](std::function<void(RoomMessage&)> change) { return from(answerMessage(), change); };
  auto withRelay = [&](std::function<void(RoomMessage&)> change) { return from(relayAccessMessage(), change); };
  // Each edit starts from a fresh copy of the good bytes; some replace them with another message.
  const struct {
    const char* what;
    Edit edit;
  } cases[] = {
      {"empty", [](std::vector<uint8_t>& b) { b.clear(); }},
      {"cut short by one byte", [](std::vector<uint8_t>& b) { b.pop_back(); }},
      {"a byte too many", [](std::vector<uint8_t>& b) { b.push_back(0); }},
      {"oversized", [](std::vector<uint8_t>& b) { b.resize(kMaxRoomMessageBytes + 1, 'A'); }},
      {"wrong magic", at(0, 'X')},
      {"other format version", at(2, kRoomFormatVersion + 1)},
      {"unknown kind 0", at(3, 0)},
      {"sender id 0", [](std::vector<uint8_t>& b) { std::fill(b.begin() + 4, b.begin() + 12, 0); }},
      {"unknown seat", at(kSeat, 3)},
      {"user too short", withMessage([](RoomMessage& m) { m.description.user = "abc"; })},
      {"user too long", withMessage([](RoomMessage& m) { m.description.user = std::string(33, 'a'); })},
      {"user with a newline", at(kUser + 2, '\n')},
      {"user with a space", at(kUser + 1, ' ')},
      {"user length past the end", at(kUser, 255)},
      {"password too short", withMessage([](RoomMessage& m) { m.description.password = std::string(21, 'p'); })},
      {"password with a quote", withMessage([](RoomMessage& m) { m.description.password[3] = '"'; })},
      {"too many candidates", at(kCount, kMaxCandidates + 1)},
      {"more candidates than sent", at(kCount, 4)},
      {"unknown candidate kind", at(kFirst, 5)},
      {"unknown family", at(kFirst + 1, 5)},
      {"port 0", withCandidate([](Candidate& c) { c.port = 0; })},
      {"unspecified address", withCandidate([](Candidate& c) { c.address = {}; })},
      {"loopback", withCandidate([](Candidate& c) { c.address = {127, 0, 0, 1}; })},
      {"IPv4 link-local", withCandidate([](Candidate& c) { c.address = {169, 254, 3, 4}; })},
      {"IPv4 multicast", withCandidate([](Candidate& c) { c.address = {239, 1, 2, 3}; })},
      {"broadcast", withCandidate([](Candidate& c) { c.address = {255, 255, 255, 255}; })},
      {"IPv6 loopback",
       withCandidate([](Candidate& c) {
         // Fifteen zero bytes and a final 1 make the IPv6 loopback address ::1.
         c.ipv6 = true;
         c.address = {};
         c.address[15] = 1;
       })},
      {"IPv6 link-local", withCandidate([](Candidate& c) {
         c.ipv6 = true;
         c.address = {0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9};
       })},
      {"IPv6 multicast", withCandidate([](Candidate& c) {
         c.ipv6 = true;
         c.address = {0xff, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
       })},
      {"IPv4-mapped IPv6 loopback", withCandidate([](Candidate& c) {
         c.ipv6 = true;
         c.address = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 127, 0, 0, 1};
       })},
      {"empty foundation", withCandidate([](Candidate& c) { c.foundation.clear(); })},
      {"foundation with a dash", withCandidate([](Candidate& c) { c.foundation = "a-b"; })},
      {"the same address twice", withCandidate([](Candidate& c) { c = descriptionOf("x").candidates[0]; })},
      {"a refusal that carries candidates", [](std::vector<uint8_t>& b) {
         // It is encoded as a welcome, so the candidates are written. Then the verdict byte is
         // overwritten: 4 header + 8 sender + 8 guest puts it at offset 20.
         RoomMessage m;
         m.kind = RoomMessageKind::reply;
         m.sender = 1;
         m.guest = 2;
         m.verdict = Verdict::welcome;
         m.description = descriptionOf("host");
         b = bytesOf(m);
         b[20] = static_cast<uint8_t>(Verdict::roomFull);
       }},
      {"unknown verdict", [](std::vector<uint8_t>& b) {
         RoomMessage m;
         m.kind = RoomMessageKind::reply;
         m.sender = 1;
         m.guest = 2;
         m.verdict = Verdict::closed;
         b = bytesOf(m);
         // The verdict byte at offset 20 is set to 5, a value outside the known verdicts.
         b[20] = 5;
       }},
      {"a reply to guest 0", [](std::vector<uint8_t>& b) {
         // The guest is left at its default.
         RoomMessage m;
         m.kind = RoomMessageKind::reply;
         m.sender = 1;
         m.verdict = Verdict::roomFull;
         b = bytesOf(m);
       }},
      {"an offer with too many watchers", [](std::vector<uint8_t>& b) {
         // The kind is left at its default; only the watcher count exceeds its limit.
         RoomMessage m;
         m.sender = 1;
         m.watchers = kMaxWatchers + 1;
         b = bytesOf(m);
       }},
      {"relay credentials for 59 s", withRelay([](RoomMessage& m) { m.lifetime = 59; })},
      {"relay credentials for two days", withRelay([](RoomMessage& m) { m.lifetime = 2 * 86400; })},
      {"relay port 0", withRelay([](RoomMessage& m) { m.relayPort = 0; })},
      {"relay user with a newline", withRelay([](RoomMessage& m) { m.relayUser += "\nrealm=x"; })},
      {"relay password too short", withRelay([](RoomMessage& m) { m.relayPassword = "abc="; })},
      {"a relay request with a tail", [](std::vector<uint8_t>& b) {
         RoomMessage m;
         m.kind = RoomMessageKind::relayRequest;
         m.sender = 1;
         b = bytesOf(m);
         // A relay request must end right after its sender; one extra byte is refused.
         b.push_back(0);
       }},
      {"unknown kind 7", at(3, 7)},
      {"an offer's seat flag 2", [](std::vector<uint8_t>& b) {
         RoomMessage m;
         m.sender = 1;
         b = bytesOf(m);
         // Byte 12 follows the 4-byte header and 8-byte sender; here only 0 and 1 are accepted.
         b[12] = 2;
       }},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> bytes = good;
    c.edit(bytes);
    EXPECT_FALSE(decodes(bytes)) << c.what;
  }
  // A null buffer of length zero must be refused; the decoded message goes into a throwaway
  // object.
  EXPECT_FALSE(decodeRoomMessage(nullptr, 0, *std::make_unique<RoomMessage>()));
}
