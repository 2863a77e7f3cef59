// Decodes a JPEG file into a picture buffer of 24-bit bottom-up pixels.
// A damaged file is refused with a box; it never ends the program. So are a
// file that ends before its last row (it would show grey where data is
// missing) and a picture with a side above `maxSide`, which is refused
// before anything of its size is allocated.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/PictureBuffer.h"

// Empty on failure, after the box of that failure (unless report is false).
PictureBuffer ReadJpeg(const char* path, bool report = true);
PictureBuffer ReadJpegFromMemory(const uint8_t* data, size_t size, const char* path, bool report = true,
                                 int maxSide = kMaxPictureSide);
