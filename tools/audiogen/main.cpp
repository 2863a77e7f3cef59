// vessa-audiogen OUTPUT_FOLDER: writes the game's sound effects (OGG Vorbis)
// and its music module into OUTPUT_FOLDER, the same bytes on every run.
#include <cmath>
#include <cstdio>
#include <string>

#include "tools/audiogen/Effects.h"
#include "tools/audiogen/Music.h"
#include "tools/audiogen/VorbisFile.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vessa-audiogen OUTPUT_FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  for (const audiogen::EffectSound& e : audiogen::makeEffects()) {
    if (!audiogen::saveVorbis(e.samples, audiogen::kEffectRate, folder + "/" + e.fileName)) {
      std::fprintf(stderr, "vessa-audiogen: cannot write %s\n", e.fileName.c_str());
      return 1;
    }
    std::printf("%-15s %5.2f s  peak %6.1f dBFS  rms %6.1f dBFS\n", e.fileName.c_str(),
                e.samples.size() / double(audiogen::kEffectRate), 20 * std::log10(audiogen::peakOf(e.samples)),
                20 * std::log10(audiogen::rmsOf(e.samples)));
  }

  xm::Module module;
  std::vector<audiogen::TuneInfo> tunes;
  std::string error;
  if (!audiogen::makeMusic(module, tunes, error)) {
    std::fprintf(stderr, "vessa-audiogen: %s\n", error.c_str());
    return 1;
  }
  if (!xm::saveXm(module, folder + "/vessa.xm")) {
    std::fprintf(stderr, "vessa-audiogen: cannot write vessa.xm\n");
    return 1;
  }
  for (const audiogen::TuneInfo& t : tunes)
    std::printf("%-20s orders %2d..%2d, loops to %2d, %5.1f s\n", t.name.c_str(), t.firstOrder, t.lastOrder,
                t.loopOrder, t.seconds);
  return 0;
}
