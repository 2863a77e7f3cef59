// Decodes a JPEG file into a picture buffer of 24-bit bottom-up pixels.
// A damaged file is refused with a box; it never ends the program.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/PictureBuffer.h"

// Bigger pictures than any driver takes as a texture are refused as corrupt
// rather than decoded into gigabytes.
constexpr size_t kMaxJpegPixels = size_t{16384} * 16384;

// Empty on failure, after the box of that failure (unless report is false).
PictureBuffer ReadJpeg(const char* path, bool report = true);
PictureBuffer ReadJpegFromMemory(const uint8_t* data, size_t size, const char* path, bool report = true,
                                 size_t maxPixels = kMaxJpegPixels);
