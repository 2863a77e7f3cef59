// Bytes from the operating system's random source, for secrets a stranger
// must not guess (room codes, nonces). Never the game's KRandom: that one is
// the match's own sequence and anyone can replay it.
#pragma once

#include <cstddef>

// False when the source cannot give `size` bytes (the buffer is then
// unusable).
bool FillSecureRandom(void* buffer, size_t size);
