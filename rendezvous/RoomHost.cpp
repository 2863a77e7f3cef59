/*
 * Runs the host's room over the broker. service() subscribes to the answer topic, keeps the
 * retained offer fresh, and turns each valid answer into a seat plus a queued RoomArrival, or into
 * a refusal reply. The caller drains arrivals with nextArrival, answers each with welcome() and
 * frees seats with release(). close(), which the destructor also runs, clears the offer.
 */
#include "rendezvous/RoomHost.h"

#include <algorithm>
#include <vector>

#include "rendezvous/RoomTopics.h"

namespace {
// Answers read per service call: a flood waits its turn.
constexpr int kMaxMessagesPerService = 64;
}  // namespace

RoomHost::RoomHost(KBrokerLink& link, const std::string& code, uint64_t hostId)
    : link_(link), code_(code), id_(hostId) {}

RoomHost::~RoomHost() { close(); }

void RoomHost::service(int64_t nowMs) {
  if (closed_ || link_.State() != KBrokerState::ready) return;
  if (!subscribed_) {
    link_.Subscribe(roomAnswerTopic(code_));
    subscribed_ = true;
  }
  // The offer is republished when it has never been sent, after a seat change, and every 60 s
  // (half of the 120 s lifetime), so a live host's offer does not expire.
  if (!published_ || offerStale_ || nowMs - publishedAtMs_ >= kOfferLifetimeSeconds * 1000 / 2) publishOffer(nowMs);
  KBrokerMessage m;
  for (int i = 0; i < kMaxMessagesPerService && link_.Receive(m); ++i) {
    RoomMessage answer;
    if (m.topic != roomAnswerTopic(code_) || !decodeRoomMessage(m.payload.data(), m.payload.size(), answer) ||
        answer.kind != RoomMessageKind::answer) {
      ++stats_.malformed;
      continue;
    }
    handleAnswer(answer);
  }
}

void RoomHost::handleAnswer(const RoomMessage& answer) {
  // An answer from an already seated guest gets no second reply and no second arrival; one
  // carrying the host's own id is ignored.
  if (guests_.count(answer.sender) != 0 || answer.sender == id_) return;  // already seated: a repeat
  const bool playerTaken = std::any_of(guests_.begin(), guests_.end(),
                                       [](const auto& g) { return g.second == Seat::player; });
  // Every seated guest who is not the player is a watcher; for example, a player and two watchers
  // give 3 - 1 = 2.
  const int watchers = static_cast<int>(guests_.size()) - (playerTaken ? 1 : 0);
  if (answer.seat == Seat::player && playerTaken) {
    ++stats_.refused;
    reply(answer.sender, Verdict::roomFull, nullptr);
    return;
  }
  if (answer.seat == Seat::watcher && watchers >= kMaxWatchers) {
    ++stats_.refused;
    reply(answer.sender, Verdict::watchersFull, nullptr);
    return;
  }
  guests_[answer.sender] = answer.seat;
  arrivals_.push_back({answer.sender, answer.seat, answer.description});
  offerStale_ = true;  // the seats changed: the next service tells the room
}

bool RoomHost::nextArrival(RoomArrival& arrival) {
  if (arrivals_.empty()) return false;
  arrival = std::move(arrivals_.front());
  arrivals_.pop_front();
  return true;
}

void RoomHost::welcome(uint64_t guest, const PeerDescription& mine) {
  // A guest released before being welcomed gets no reply.
  if (guests_.count(guest) != 0) reply(guest, Verdict::welcome, &mine);
}

void RoomHost::release(uint64_t guest) {
  if (guests_.erase(guest) != 0) offerStale_ = true;
}

void RoomHost::close() {
  if (closed_) return;
  closed_ = true;
  if (link_.State() == KBrokerState::ready && published_) {
    // An empty retained payload removes the offer, which guests read as the room being gone. The
    // link is serviced right away because closed_ now makes service() return early.
    link_.Publish(roomOfferTopic(code_), {}, true, 0);
    link_.Service(0);
  }
}

void RoomHost::publishOffer(int64_t nowMs) {
  RoomMessage offer;
  offer.kind = RoomMessageKind::offer;
  offer.sender = id_;
  for (const auto& g : guests_) {
    if (g.second == Seat::player) offer.playerSeatTaken = true;
    else ++offer.watchers;
  }
  publishRoomMessage(link_, roomOfferTopic(code_), offer, true, kOfferLifetimeSeconds);
  published_ = true;
  offerStale_ = false;
  publishedAtMs_ = nowMs;
}

void RoomHost::reply(uint64_t guest, Verdict verdict, const PeerDescription* mine) {
  RoomMessage r;
  r.kind = RoomMessageKind::reply;
  r.sender = id_;
  r.guest = guest;
  r.verdict = verdict;
  // Only a welcome passes candidates; refusals carry none, and the encoder writes a description
  // only for a welcome.
  if (mine != nullptr) r.description = *mine;
  publishRoomMessage(link_, roomReplyTopic(code_, guest), r);
}
