#pragma once
// Encodes a mono signal as an OGG Vorbis file. The stream serial number is
// fixed and no date or encoder-dependent comment is written, so the same
// signal always gives the same bytes.
#include <string>

#include "tools/audiogen/Synth.h"

namespace audiogen {

bool saveVorbis(const Buffer& samples, int rate, const std::string& path);

}  // namespace audiogen
