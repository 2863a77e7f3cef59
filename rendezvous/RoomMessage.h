// The messages of a room on the rendezvous server, and their byte layout.
// A host announces its room with a retained offer; a guest answers with its
// connection candidates, as a player or a watcher; the host replies to that
// guest alone, with its own candidates or a refusal. Either side may ask the
// server for relay credentials, which the server makes from its secret. Every message starts
// with the magic "VR", the format version and its kind; numbers are
// big-endian (as addresses are). decodeRoomMessage refuses anything that is
// not exactly one well-formed message: these bytes come from strangers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/KPeerDescription.h"

class KBrokerLink;

constexpr uint8_t kRoomFormatVersion = 1;
constexpr size_t kMaxCandidates = 12;
constexpr size_t kMaxRoomMessageBytes = 1024;
constexpr int kMaxWatchers = 4;

enum class RoomMessageKind : uint8_t {
  offer = 1,   // host, retained on the room: who hosts and which seats are free
  answer = 2,  // guest -> host: who asks, for which seat, and how to reach it
  reply = 3,   // host -> one guest: welcome with the host's candidates, or a refusal
  probe = 4,   // a guest to itself: everything retained has been delivered
  relayRequest = 5,  // host or guest -> the server's credentials service
  relayAccess = 6,   // the service -> the asker: short-lived relay credentials
};

enum class Seat : uint8_t { player = 1, watcher = 2 };

enum class Verdict : uint8_t { welcome = 1, roomFull = 2, watchersFull = 3, closed = 4 };

// The candidates are the ICE link's own (engine/KPeerDescription.h).
using CandidateKind = KCandidateKind;
using Candidate = KCandidate;
using PeerDescription = KPeerDescription;

struct RoomMessage {
  RoomMessageKind kind = RoomMessageKind::offer;
  uint64_t sender = 0;  // the host's or guest's random id, never 0
  // offer
  bool playerSeatTaken = false;
  uint8_t watchers = 0;  // 0..kMaxWatchers
  // answer
  Seat seat = Seat::player;
  // reply: to whom, and the verdict; a welcome carries `description`
  uint64_t guest = 0;
  Verdict verdict = Verdict::welcome;
  // answer and welcome
  PeerDescription description;
  // relayAccess: the relay's UDP port on the server's host, and a user
  // ("EXPIRY:NAME") and password good for `lifetime` seconds (60..86400).
  uint16_t relayPort = 0;
  uint32_t lifetime = 0;
  std::string relayUser;      // 3..64 digits, letters, ':', '.', '_', '-'
  std::string relayPassword;  // 20..64 base64 characters
};

void encodeRoomMessage(const RoomMessage& message, std::vector<uint8_t>& out);
// Encodes `message` and publishes it on `topic` (see KBrokerLink::Publish).
void publishRoomMessage(KBrokerLink& link, const std::string& topic, const RoomMessage& message, bool retain = false,
                        uint32_t expirySeconds = 0);
// False for any malformed message: wrong magic or version, unknown kind,
// seat, verdict, candidate kind or family, an id of 0, a size other than
// the fields', too many candidates, relay credentials out of their ranges, credentials of the wrong length or
// characters, a port of 0, an address no peer can have (unspecified,
// loopback, link-local, multicast, broadcast), the same candidate twice.
bool decodeRoomMessage(const uint8_t* data, size_t size, RoomMessage& message);
// False for an address no peer on another machine can have (unspecified,
// loopback, link-local, multicast, broadcast, IPv4 written as IPv6).
bool reachableCandidate(const Candidate& candidate);
// "192.0.2.7:5000" or "[2001:db8::7]:5000".
std::string candidateAddress(const Candidate& candidate);
const char* candidateKindName(CandidateKind kind);
