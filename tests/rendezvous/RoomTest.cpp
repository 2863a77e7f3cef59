// A room on an in-memory broker: a player and two watchers get the host's
// candidates, a second player is refused, a wrong or expired code says so
// at once, and strangers' bytes on the room's topics change nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/KMemoryBroker.h"
#include "rendezvous/RelayAccess.h"
#include "rendezvous/RoomCode.h"
#include "tests/rendezvous/RoomFixtures.h"
#include "rendezvous/RoomGuest.h"
#include "rendezvous/RoomHost.h"
#include "rendezvous/RoomTopics.h"

namespace {

const std::string kCode = roomCodeOf(0x0123456789ull);

struct Guest {
  Guest(KMemoryBroker& broker, const std::string& code, uint64_t id, Seat seat)
      : link(broker.Connect()), room(*link, code, id, seat, descriptionOf("guest" + std::to_string(id)), 0) {}
  std::unique_ptr<KBrokerLink> link;
  RoomGuest room;
};

class RoomTest : public ::testing::Test {
 protected:
  RoomTest() : hostLink(broker.Connect(roomOfferTopic(kCode))), host(*hostLink, kCode, 77) {}

  // Runs everyone for a few rounds; the host welcomes every arrival.
  void run(std::vector<Guest*> guests, int64_t nowMs = 0) {
    for (int round = 0; round < 4; ++round) {
      host.service(nowMs);
      RoomArrival a;
      while (host.nextArrival(a)) {
        arrivals.push_back(a);
        host.welcome(a.guest, descriptionOf("host" + std::to_string(a.guest)));
      }
      for (Guest* g : guests) g->room.service(nowMs);
    }
  }

  KMemoryBroker broker;
  std::unique_ptr<KBrokerLink> hostLink;
  RoomHost host;
  std::vector<RoomArrival> arrivals;
};

}  // namespace

TEST_F(RoomTest, OnePlayerAndTwoWatchersAreWelcomedAndASecondPlayerIsRefused) {
  run({});
  ASSERT_TRUE(host.open());
  Guest player(broker, kCode, 1, Seat::player);
  run({&player});
  ASSERT_EQ(player.room.stage(), GuestStage::welcomed) << player.room.problem();
  EXPECT_EQ(player.room.host(), descriptionOf("host1"));
  ASSERT_EQ(arrivals.size(), 1u);
  EXPECT_EQ(arrivals[0].seat, Seat::player);
  EXPECT_EQ(arrivals[0].description, descriptionOf("guest1"));

  Guest second(broker, kCode, 2, Seat::player);
  Guest watcherA(broker, kCode, 3, Seat::watcher);
  Guest watcherB(broker, kCode, 4, Seat::watcher);
  run({&second, &watcherA, &watcherB});
  EXPECT_EQ(second.room.stage(), GuestStage::failed);
  EXPECT_EQ(second.room.failure(), GuestFailure::roomFull);
  EXPECT_NE(second.room.problem().find("already has two players"), std::string::npos);
  EXPECT_EQ(watcherA.room.stage(), GuestStage::welcomed);
  EXPECT_EQ(watcherB.room.stage(), GuestStage::welcomed);
  EXPECT_EQ(watcherB.room.host(), descriptionOf("host4"));
  EXPECT_EQ(arrivals.size(), 3u);
  EXPECT_EQ(host.stats().refused, 0u);  // the offer told the second player, the host never saw it

  // A second player who asks anyway (an old offer) is refused by the host.
  RoomMessage ask;
  ask.kind = RoomMessageKind::answer;
  ask.sender = 9;
  ask.description = descriptionOf("late");
  std::vector<uint8_t> bytes;
  encodeRoomMessage(ask, bytes);
  std::unique_ptr<KBrokerLink> late = broker.Connect();
  late->Subscribe(roomReplyTopic(kCode, 9));
  late->Publish(roomAnswerTopic(kCode), bytes, false, 0);
  run({});
  KBrokerMessage m;
  ASSERT_TRUE(late->Receive(m));
  RoomMessage reply;
  ASSERT_TRUE(decodeRoomMessage(m.payload.data(), m.payload.size(), reply));
  EXPECT_EQ(reply.verdict, Verdict::roomFull);
  EXPECT_EQ(host.stats().refused, 1u);
  EXPECT_EQ(arrivals.size(), 3u);

  // The player leaves: the seat is free for the next one.
  host.release(1);
  Guest next(broker, kCode, 5, Seat::player);
  run({&next});
  EXPECT_EQ(next.room.stage(), GuestStage::welcomed);
}

TEST_F(RoomTest, WatchersAreCapped) {
  run({});
  std::vector<std::unique_ptr<Guest>> watchers;
  std::vector<Guest*> all;
  for (int i = 0; i <= kMaxWatchers; ++i) {
    watchers.push_back(std::make_unique<Guest>(broker, kCode, 10 + i, Seat::watcher));
    all.push_back(watchers.back().get());
    run(all);
  }
  for (int i = 0; i < kMaxWatchers; ++i) EXPECT_EQ(watchers[i]->room.stage(), GuestStage::welcomed) << i;
  EXPECT_EQ(watchers.back()->room.failure(), GuestFailure::watchersFull);
}

TEST_F(RoomTest, WrongExpiredAndClosedRoomsSaySo) {
  run({});
  // A code that checks but names no room: known without waiting.
  Guest wrong(broker, roomCodeOf(0x0123456788ull), 1, Seat::player);
  run({&wrong});
  EXPECT_EQ(wrong.room.failure(), GuestFailure::noRoom);
  EXPECT_NE(wrong.room.problem().find("No room has the code"), std::string::npos);

  // The host's machine stops answering and its last message is lost too:
  // the offer, no longer refreshed, expires.
  broker.Advance(kOfferLifetimeSeconds - 1);
  Guest early(broker, kCode, 2, Seat::watcher);
  early.room.service(0);
  EXPECT_EQ(early.room.stage(), GuestStage::asking);
  broker.Advance(1);
  Guest expired(broker, kCode, 3, Seat::player);
  expired.room.service(0);
  EXPECT_EQ(expired.room.failure(), GuestFailure::noRoom);

  // A host that keeps serving refreshes its offer before it expires.
  for (int64_t s = 0; s <= 3 * kOfferLifetimeSeconds; s += 10) {
    host.service(s * 1000);
    broker.Advance(10);
  }
  EXPECT_EQ(broker.RetainedCount(), 1u);

  // A guest who asked and waits is told when the host goes.
  early.room.service(0);
  broker.Vanish(*hostLink);
  early.room.service(1);
  EXPECT_EQ(early.room.failure(), GuestFailure::hostLeft);
  EXPECT_EQ(broker.RetainedCount(), 0u);

  // A guest whose host never answers gives up.
  Guest patient(broker, roomCodeOf(5), 4, Seat::player);
  std::unique_ptr<KBrokerLink> mute = broker.Connect();
  RoomMessage offer;
  offer.sender = 99;
  std::vector<uint8_t> bytes;
  encodeRoomMessage(offer, bytes);
  mute->Publish(roomOfferTopic(roomCodeOf(5)), bytes, true, 60);
  patient.room.service(0);
  EXPECT_EQ(patient.room.stage(), GuestStage::asking);
  patient.room.service(kGuestPatienceMs + 1);
  EXPECT_EQ(patient.room.failure(), GuestFailure::noAnswer);
}

TEST_F(RoomTest, StrangersBytesAreCountedAndIgnored) {
  run({});
  std::unique_ptr<KBrokerLink> stranger = broker.Connect();
  Guest player(broker, kCode, 1, Seat::player);
  player.room.service(0);  // subscribed, and it has read the offer: it knows the host's id
  const std::vector<std::vector<uint8_t>> junk = {{}, {'V', 'R'}, std::vector<uint8_t>(5000, 0xff)};
  for (const auto& j : junk) {
    stranger->Publish(roomAnswerTopic(kCode), j, false, 0);
    stranger->Publish(roomReplyTopic(kCode, 1), j, false, 0);
  }
  // A welcome from someone who is not the room's host.
  RoomMessage fake;
  fake.kind = RoomMessageKind::reply;
  fake.sender = 666;
  fake.guest = 1;
  fake.description = descriptionOf("fake");
  std::vector<uint8_t> bytes;
  encodeRoomMessage(fake, bytes);
  stranger->Publish(roomReplyTopic(kCode, 1), bytes, false, 0);
  run({&player});
  ASSERT_EQ(player.room.stage(), GuestStage::welcomed);
  EXPECT_EQ(player.room.host(), descriptionOf("host1"));
  EXPECT_EQ(host.stats().malformed, junk.size());
  EXPECT_EQ(player.room.malformed(), junk.size() + 1);
}

TEST(RelayAccess, AsksOnceSubscribedAndTakesOnlyItsOwnAnswer) {
  KMemoryBroker broker;
  std::unique_ptr<KBrokerLink> service = broker.Connect();
  service->Subscribe(roomRelayRequestTopic(kCode));
  std::unique_ptr<KBrokerLink> link = broker.Connect();
  RelayAccess access(*link, kCode, 42, 0);
  access.service(0);
  KBrokerMessage m;
  ASSERT_TRUE(service->Receive(m));
  RoomMessage request;
  ASSERT_TRUE(decodeRoomMessage(m.payload.data(), m.payload.size(), request));
  EXPECT_EQ(request.kind, RoomMessageKind::relayRequest);
  EXPECT_EQ(request.sender, 42u);

  RoomMessage answer;
  answer.kind = RoomMessageKind::relayAccess;
  answer.sender = 41;  // someone else's
  answer.relayPort = 3478;
  answer.lifetime = 600;
  answer.relayUser = "1797284400:vessa";
  answer.relayPassword = "uTWb0FW9RVz2b8sJ0w7XbTJ4Ugk=";
  std::vector<uint8_t> bytes;
  encodeRoomMessage(answer, bytes);
  service->Publish(roomRelayAccessTopic(kCode, 42), bytes, false, 0);
  service->Publish(roomRelayAccessTopic(kCode, 42), {'V', 'R', 1, 6}, false, 0);
  access.service(1);
  EXPECT_FALSE(access.ready());
  answer.sender = 42;
  encodeRoomMessage(answer, bytes);
  service->Publish(roomRelayAccessTopic(kCode, 42), bytes, false, 0);
  access.service(2);
  ASSERT_TRUE(access.ready());
  EXPECT_EQ(access.credentials().user, answer.relayUser);
  EXPECT_EQ(access.credentials().port, 3478);

  // A server without the service: the asker gives up in time.
  std::unique_ptr<KBrokerLink> other = broker.Connect();
  RelayAccess unanswered(*other, kCode, 43, 0);
  unanswered.service(0);
  unanswered.service(kRelayAccessPatienceMs + 1);
  EXPECT_TRUE(unanswered.failed());
}
