/*
 * Runs a guest's join as a state machine driven by service(). It stays in connecting until the
 * broker is ready, then lookingUp while it waits for the room's retained offer, then asking after
 * it publishes its answer, and ends welcomed or failed. handle() dispatches each received message
 * by topic and kind, ask() sends the answer, and fail() records the reason that problem() turns
 * into text. The stage clock restarts when lookingUp and asking begin, so each gets its own
 * kGuestPatienceMs.
 */
#include "rendezvous/RoomGuest.h"

#include <vector>

#include "rendezvous/RoomCode.h"
#include "rendezvous/RoomTopics.h"

namespace {
constexpr int kMaxMessagesPerService = 64;
}  // namespace

RoomGuest::RoomGuest(KBrokerLink& link, const std::string& code, uint64_t guestId, Seat seat,
                     const PeerDescription& mine, int64_t nowMs)
    : link_(link), code_(code), id_(guestId), seat_(seat), mine_(mine), stageStartMs_(nowMs) {}

void RoomGuest::service(int64_t nowMs) {
  if (stage_ == GuestStage::welcomed || stage_ == GuestStage::failed) return;
  if (link_.State() == KBrokerState::failed) return fail(GuestFailure::server);
  // A time-out while still connecting blames the server; a time-out in lookingUp or asking means
  // the room gave no answer.
  if (nowMs - stageStartMs_ > kGuestPatienceMs)
    return fail(stage_ == GuestStage::connecting ? GuestFailure::server : GuestFailure::noAnswer);
  if (link_.State() != KBrokerState::ready) return;
  if (stage_ == GuestStage::connecting) {
    stage_ = GuestStage::lookingUp;
    stageStartMs_ = nowMs;
  }
  if (!subscribed_) {
    link_.Subscribe(roomOfferTopic(code_));
    link_.Subscribe(roomReplyTopic(code_, id_));
    subscribed_ = true;
  }
  // Once the server has acknowledged both subscriptions, a message to
  // ourselves comes back after anything retained on the room.
  if (!probed_ && link_.SubscriptionsPending() == 0) {
    RoomMessage probe;
    probe.kind = RoomMessageKind::probe;
    probe.sender = id_;
    publishRoomMessage(link_, roomReplyTopic(code_, id_), probe);
    probed_ = true;
  }
  KBrokerMessage m;
  // At most 64 messages are read per call, and reading stops as soon as a final stage is reached,
  // leaving later messages unread.
  for (int i = 0; i < kMaxMessagesPerService && stage_ != GuestStage::failed && stage_ != GuestStage::welcomed &&
                  link_.Receive(m);
       ++i)
    handle(m, nowMs);
}

void RoomGuest::handle(const KBrokerMessage& m, int64_t nowMs) {
  const bool onOffer = m.topic == roomOfferTopic(code_);
  if (onOffer && m.payload.empty()) {
    // The room was taken off the server: the host closed it or vanished.
    if (hostId_ != 0) fail(GuestFailure::hostLeft);
    return;
  }
  RoomMessage r;
  if (!decodeRoomMessage(m.payload.data(), m.payload.size(), r)) {
    ++malformed_;
    return;
  }
  if (onOffer && r.kind == RoomMessageKind::offer) {
    if (hostId_ != 0 && r.sender != hostId_) return fail(GuestFailure::hostLeft);  // a new host on an old code
    const bool first = hostId_ == 0;
    hostId_ = r.sender;
    // Only the first offer, and only while looking up, triggers the answer; later refreshes of the
    // same host's offer just pass.
    if (first && stage_ == GuestStage::lookingUp) {
      // A player is turned away without asking the host when the offer shows the seat taken; a
      // watcher still asks.
      if (seat_ == Seat::player && r.playerSeatTaken) return fail(GuestFailure::roomFull);
      ask(nowMs);
    }
    return;
  }
  if (onOffer) {
    ++malformed_;
    return;
  }
  // Our own probe coming back means the server delivered the retained messages first. If no offer
  // arrived by then, the code names no room.
  if (r.kind == RoomMessageKind::probe && r.sender == id_) {
    if (hostId_ == 0) fail(GuestFailure::noRoom);
    return;
  }
  // A reply counts only when it is addressed to this guest and sent by the host whose offer was
  // seen.
  if (r.kind != RoomMessageKind::reply || r.guest != id_ || hostId_ == 0 || r.sender != hostId_) {
    ++malformed_;
    return;
  }
  switch (r.verdict) {
    case Verdict::welcome:
      host_ = r.description;
      stage_ = GuestStage::welcomed;
      return;
    case Verdict::roomFull: return fail(GuestFailure::roomFull);
    case Verdict::watchersFull: return fail(GuestFailure::watchersFull);
    case Verdict::closed: return fail(GuestFailure::hostLeft);
  }
}

void RoomGuest::ask(int64_t nowMs) {
  RoomMessage answer;
  answer.kind = RoomMessageKind::answer;
  answer.sender = id_;
  answer.seat = seat_;
  answer.description = mine_;
  publishRoomMessage(link_, roomAnswerTopic(code_), answer);
  // Resetting the stage clock gives the host a full kGuestPatienceMs to reply.
  stage_ = GuestStage::asking;
  stageStartMs_ = nowMs;
}

void RoomGuest::fail(GuestFailure why) {
  stage_ = GuestStage::failed;
  failure_ = why;
}

std::string RoomGuest::problem() const {
  const std::string code = showRoomCode(code_);
  switch (failure_) {
    case GuestFailure::none: return "";
    case GuestFailure::server:
      return "Cannot reach the server: " + (link_.Error().empty() ? std::string("it does not answer") : link_.Error());
    case GuestFailure::noRoom:
      return "No room has the code " + code + ": check it with the host. A room closes when its host leaves.";
    case GuestFailure::roomFull: return "Room " + code + " already has two players; you can join it to watch.";
    case GuestFailure::watchersFull: return "Room " + code + " has all the watchers it takes.";
    case GuestFailure::hostLeft: return "The host of room " + code + " has left.";
    case GuestFailure::noAnswer: return "The host of room " + code + " did not answer.";
  }
  return "";
}
