// A packet link to one peer: packets may be lost, repeated or arrive out of
// order, as on UDP. The online match reads and writes only through this, so
// tests can put an in-memory link with scripted faults in the network's place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class KDatagramLink {
 public:
  virtual ~KDatagramLink() = default;
  // Queues one packet for the peer; never blocks.
  virtual void Send(const uint8_t* data, size_t size) = 0;
  // The next packet received, false when none waits.
  virtual bool Receive(std::vector<uint8_t>& packet) = 0;
  // Moves traffic, waiting up to `waitMs` for something to arrive.
  virtual void Service(int waitMs) = 0;
  // Sends what Send queued without waiting for the next Service.
  virtual void Flush() {}
  // False once the transport knows the peer is gone.
  virtual bool PeerConnected() const = 0;
  // Hangs up on the peer; a link that waits for a peer waits for another.
  virtual void DropPeer() {}
};
