// PCM WAV files, read the way the game always has: the bytes are scanned
// for the first "fmt " tag and the first "data" tag rather than walked
// chunk by chunk. 8- and 16-bit PCM, mono or stereo; nothing is read past
// the end of the bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/PcmSound.h"

// False for a file without a format before its data, with a format record
// cut off by the end of the file, or with anything but 8/16-bit PCM.
bool ReadWav(const uint8_t* bytes, size_t size, PcmSound* out);
// False as well when the file cannot be opened or read, or is empty.
bool ReadWavFile(const char* path, PcmSound* out);
