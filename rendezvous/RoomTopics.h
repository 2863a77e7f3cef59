// Where a room's messages live on the server: everything of room CODE under
// "vessa/room/CODE/", which is also all a client named CODE may touch.
#pragma once

#include <cstdint>
#include <string>

std::string roomOfferTopic(const std::string& code);
std::string roomAnswerTopic(const std::string& code);
std::string roomReplyTopic(const std::string& code, uint64_t guest);
// Relay credentials: asked on the room's topic, answered on the asker's.
std::string roomRelayRequestTopic(const std::string& code);
std::string roomRelayAccessTopic(const std::string& code, uint64_t asker);
// A random non-zero id for a host or guest; false when the system's random
// source gave none.
bool newRoomId(uint64_t& id);
