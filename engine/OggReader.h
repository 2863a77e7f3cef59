// OGG Vorbis sounds, decoded whole to 16-bit PCM with libvorbisfile.
#pragma once

#include "engine/PcmSound.h"

// False when the file does not open as Vorbis, decodes to nothing, or has
// more than two channels.
bool ReadOggFile(const char* path, PcmSound* out);
