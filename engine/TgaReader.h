// The whole-file reader used for TGA pictures: the file's bytes as they are,
// after an optional "pihs" marker in the first four bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/PictureBuffer.h"

// Empty on failure, after a box that names the path (unless report is false).
PictureBuffer ReadWholeFile(const char* path, bool report = true);
// The same on bytes already in memory; `path` only names them in boxes.
PictureBuffer ReadWholeFileFromMemory(const uint8_t* data, size_t size, const char* path,
                                      bool report = true);
