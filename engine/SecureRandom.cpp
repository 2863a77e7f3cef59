#include "engine/SecureRandom.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdint>

bool FillSecureRandom(void* buffer, size_t size) {
  auto* out = static_cast<uint8_t*>(buffer);
  size_t done = 0;
  // getrandom gives at most 256 bytes per call without blocking once the
  // pool is ready; a signal can cut a call short.
  for (int tries = 0; done < size && tries < 64; ++tries) {
    const ssize_t got = getrandom(out + done, size - done, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(got);
  }
  return done == size;
}
