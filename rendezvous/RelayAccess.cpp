/*
 * Fetches relay credentials with one request. service() is polled: it subscribes to this asker's
 * access topic, publishes the request once that subscription is acknowledged, then takes the first
 * matching relayAccess message. It ends ready or failed and does nothing after either.
 */
#include "rendezvous/RelayAccess.h"

#include <vector>

#include "rendezvous/RoomMessage.h"
#include "rendezvous/RoomTopics.h"

RelayAccess::RelayAccess(KBrokerLink& link, const std::string& code, uint64_t asker, int64_t nowMs)
    : link_(link), code_(code), asker_(asker), startMs_(nowMs) {}

void RelayAccess::service(int64_t nowMs) {
  if (ready_ || failed_) return;
  // The patience counts from construction, so time spent connecting the link uses it up too.
  if (link_.State() == KBrokerState::failed || nowMs - startMs_ > kRelayAccessPatienceMs) {
    failed_ = true;
    return;
  }
  if (link_.State() != KBrokerState::ready) return;
  if (!subscribed_) {
    link_.Subscribe(roomRelayAccessTopic(code_, asker_));
    subscribed_ = true;
  }
  // Ask once the answer's topic is ours, or the answer could pass us by.
  if (!asked_ && link_.SubscriptionsPending() == 0) {
    RoomMessage request;
    request.kind = RoomMessageKind::relayRequest;
    request.sender = asker_;
    publishRoomMessage(link_, roomRelayRequestTopic(code_), request);
    asked_ = true;
  }
  KBrokerMessage m;
  // Messages read here are consumed. Ones on other topics, malformed ones, other kinds and ones
  // for another asker are dropped.
  while (!ready_ && link_.Receive(m)) {
    RoomMessage r;
    if (m.topic != roomRelayAccessTopic(code_, asker_) ||
        !decodeRoomMessage(m.payload.data(), m.payload.size(), r) || r.kind != RoomMessageKind::relayAccess ||
        r.sender != asker_)
      continue;
    credentials_ = {r.relayPort, r.relayUser, r.relayPassword, r.lifetime};
    ready_ = true;
  }
}
