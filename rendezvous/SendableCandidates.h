// What a room may carry of the candidates an ICE agent gathered: the ones
// the other side can reach, best first, as many as a message holds.
#pragma once

#include "rendezvous/RoomMessage.h"

PeerDescription sendableCandidates(const PeerDescription& gathered);
