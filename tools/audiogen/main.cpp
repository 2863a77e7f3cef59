// vessa-audiogen OUTPUT_FOLDER: writes the game's sound effects (OGG Vorbis)
// and its music module into OUTPUT_FOLDER, the same bytes on every run, and
// prints a report of their levels, as files and as heard in the game at the
// default volume levels.
#include <cmath>
#include <cstdio>
#include <string>

#include "tools/audiogen/Effects.h"
#include "tools/audiogen/GameVolumes.h"
#include "tools/audiogen/Heard.h"
#include "tools/audiogen/Loudness.h"
#include "tools/audiogen/Music.h"
#include "tools/audiogen/TuneLevel.h"
#include "tools/audiogen/VorbisFile.h"

namespace {

// Amplitude ratio to dB: 1.0 gives 0, 0.5 about −6.0.
double db(double v) { return 20 * std::log10(v); }

}  // namespace

int main(int argc, char** argv) {
  // Exit code 2 for usage, 1 for any failure below.
  if (argc != 2) {
    std::fprintf(stderr, "usage: vessa-audiogen OUTPUT_FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];

  xm::Module module;
  std::vector<audiogen::TuneInfo> tunes;
  std::string error;
  std::vector<std::uint8_t> xmBytes;
  if (!audiogen::makeMusic(module, tunes, error)) {
    std::fprintf(stderr, "vessa-audiogen: %s\n", error.c_str());
    return 1;
  }
  // Every tune is brought to the loudness the effects are levelled against.
  if (!xm::writeXm(module, xmBytes)) {
    std::fprintf(stderr, "vessa-audiogen: the module cannot be written\n");
    return 1;
  }
  // Each tune plays from its first order to its loop jump, and its global volume is scaled by the
  // gain to kMusicRmsDb: if a tune measures −20 dBFS against a target of −23, volume 64 becomes 64
  // × 0.708 ≈ 45.
  for (audiogen::TuneInfo& t : tunes) {
    const double rms = audiogen::tuneRmsDb(xmBytes, t.firstOrder, t.seconds);
    const double gain = std::pow(10.0, (audiogen::kMusicRmsDb - rms) / 20.0);
    audiogen::setGlobalVolume(module, t, static_cast<int>(std::lround(t.globalVolume * gain)));
  }
  // Serialised again so the report below measures the levelled module, the same state saveXm
  // stores.
  if (!xm::writeXm(module, xmBytes) || !xm::saveXm(module, folder + "/vessa.xm")) {
    std::fprintf(stderr, "vessa-audiogen: cannot write vessa.xm\n");
    return 1;
  }
  // Each tune once through.
  std::printf("tune                 orders   loops to  length  global volume  rms at full volume  "
              "heard at default levels           true peak at the top\n");
  for (const audiogen::TuneInfo& t : tunes) {
    const double rms = audiogen::tuneRmsDb(xmBytes, t.firstOrder, t.seconds);
    const loudness::Reading heard = audiogen::heardTune(xmBytes, t.firstOrder, t.seconds, audiogen::defaultLevels());
    // The same render at kTopLevels, used only for its true peak.
    const loudness::Reading top = audiogen::heardTune(xmBytes, t.firstOrder, t.seconds, audiogen::kTopLevels);
    std::printf("%-20s %2d..%2d   %2d       %5.1f s  %2d             %6.1f dBFS         "
                "%6.1f LUFS, true peak %5.1f dBTP  %5.1f dBTP\n",
                t.name.c_str(), t.firstOrder, t.lastOrder, t.loopOrder, t.seconds, t.globalVolume, rms,
                heard.integratedLufs, heard.truePeakDb, top.truePeakDb);
  }
  // The effects beside the music they are heard over.
  const double musicGain = audiogen::musicGainDb();
  // Each backdrop's dBFS is shifted by the music's playback gain, so it compares with an effect's
  // loudest window plus its effect gain.
  const double matchHeard = audiogen::backdropRmsDb(xmBytes, audiogen::Backdrop::Match) + musicGain;
  const double menuHeard = audiogen::backdropRmsDb(xmBytes, audiogen::Backdrop::Menu) + musicGain;

  std::printf("\neffect          length   peak        rms         loudest 50 ms  heard at default levels"
              "                                      true peak at the top\n");
  // Each effect is saved before it is measured; a failed save exits with code 1, leaving earlier
  // files in place.
  for (const audiogen::EffectSound& e : audiogen::makeEffects()) {
    if (!audiogen::saveVorbis(e.samples, audiogen::kEffectRate, folder + "/" + e.fileName)) {
      std::fprintf(stderr, "vessa-audiogen: cannot write %s\n", e.fileName.c_str());
      return 1;
    }
    // The key drops the last four characters of the file name, so a name like hit.ogg is looked up
    // as hit.
    const audiogen::PlayedEffect* played = audiogen::playedEffect(e.fileName.substr(0, e.fileName.size() - 4));
    const double loudest = audiogen::loudestWindowDb(e.samples, audiogen::kEffectRate);
    const double heard = loudest + audiogen::effectGainDb(played->volume);
    const bool menu = played->backdrop == audiogen::Backdrop::Menu;
    const loudness::Reading meter = audiogen::heardEffect(e.samples, played->volume, audiogen::defaultLevels());
    const loudness::Reading top = audiogen::heardEffect(e.samples, played->volume, audiogen::kTopLevels);
    // Loudest window plus effect gain minus the backdrop: an effect heard at −12 dB over music at
    // −20 dB prints +8.0 dB.
    std::printf("%-15s %4.2f s   %6.1f dBFS %6.1f dBFS  %6.1f dBFS    %+5.1f dB over the %-5s music, "
                "max momentary %6.1f LUFS  %5.1f dBTP\n",
                e.fileName.c_str(), e.samples.size() / double(audiogen::kEffectRate), db(audiogen::peakOf(e.samples)),
                db(audiogen::rmsOf(e.samples)), loudest, heard - (menu ? menuHeard : matchHeard),
                menu ? "menu" : "match", meter.maxMomentaryLufs, top.truePeakDb);
  }
  return 0;
}
