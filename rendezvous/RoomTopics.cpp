/*
 * Builds a room's server topic names from its code, all under one per-room prefix, with host and
 * guest ids written as fixed-width hex. It also draws the random non-zero ids those topics carry.
 */
#include "rendezvous/RoomTopics.h"

#include <cstdio>

#include "engine/SecureRandom.h"

namespace {
std::string roomPrefix(const std::string& code) { return "vessa/room/" + code + "/"; }

std::string hexOf(uint64_t id) {
  char hex[17];
  // %016llx pads to 16 lowercase digits, so id 255 gives 00000000000000ff. Every id suffix has the
  // same length, and the buffer holds the 16 digits plus the terminator.
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(id));
  return hex;
}
}  // namespace

std::string roomOfferTopic(const std::string& code) { return roomPrefix(code) + "offer"; }
std::string roomAnswerTopic(const std::string& code) { return roomPrefix(code) + "answer"; }

std::string roomReplyTopic(const std::string& code, uint64_t guest) { return roomPrefix(code) + "reply/" + hexOf(guest); }
std::string roomRelayRequestTopic(const std::string& code) { return roomPrefix(code) + "turn"; }
std::string roomRelayAccessTopic(const std::string& code, uint64_t asker) {
  return roomPrefix(code) + "turn/" + hexOf(asker);
}

bool newRoomId(uint64_t& id) {
  id = 0;
  // Up to four draws while the id is still zero. A failed draw returns false at once, and four
  // zero draws also end in false.
  for (int tries = 0; id == 0 && tries < 4; ++tries)
    if (!FillSecureRandom(&id, sizeof id)) return false;
  return id != 0;
}
