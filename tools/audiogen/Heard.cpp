/*
 * Plays a tune or an effect as the only voice of an engine Mixer in desktop mode and meters the
 * stereo output. Tunes go in as stereo at the music master and kMusicVolume, effects as padded
 * mono at their own volume; both are first converted to 16-bit PCM.
 */
#include "tools/audiogen/Heard.h"

#include <algorithm>
#include <cmath>

#include "engine/Mixer.h"
#include "engine/PeakLimiter.h"
#include "engine/SoundVolume.h"
#include "settings/Prefs.h"
#include "tools/audiogen/GameVolumes.h"
#include "tools/audiogen/TuneLevel.h"

namespace audiogen {
namespace {

constexpr int kRate = 44100;

std::vector<std::int16_t> toPcm16(const std::vector<float>& s) {
  std::vector<std::int16_t> out(s.size());
  for (std::size_t i = 0; i < s.size(); ++i)
    out[i] = static_cast<std::int16_t>(std::lround(std::clamp(s[i] * 32768.0f, -32768.0f, 32767.0f)));
  return out;
}

// Plays one voice through a mixer with the desktop output, as the device
// would pull it, and meters what comes out.
loudness::Reading playThrough(int channels, std::vector<std::int16_t> pcm, int master, int volume) {
  const std::size_t frames = pcm.size() / static_cast<std::size_t>(channels);
  Mixer mixer(kRate);
  mixer.SetDesktopOutput(true);
  SoundBuffer voice(mixer, channels, std::move(pcm));
  voice.SetVolume(-AttenuationForLevel(LevelFor(master, volume)));
  voice.Play(false);
  loudness::Meter meter(2, kRate);
  std::vector<std::int16_t> block(2 * 1024);
  // Mixes 1024-frame stereo blocks until the limiter's latency has also been pulled, so its
  // delayed output is metered; the last block may run on into silence.
  for (std::size_t done = 0; done < frames + PeakLimiter::kLatencyFrames; done += 1024) {
    mixer.Mix(block.data(), 1024);
    meter.add(block.data(), 1024);
  }
  return meter.read();
}

}  // namespace

Levels defaultLevels() { return {Prefs{}.musicLevel, Prefs{}.sfxLevel}; }

loudness::Reading heardTune(const std::vector<std::uint8_t>& xmBytes, int order, double seconds, Levels levels) {
  return playThrough(2, toPcm16(renderTune(xmBytes, order, seconds)), 7 * levels.music, kMusicVolume);
}

loudness::Reading heardEffect(const Buffer& samples, int volume, Levels levels) {
  Buffer padded = samples;
  // At least half a second of silence and at least one second in total: a 0.2 s effect becomes 1
  // s, a 1 s effect 1.5 s.
  padded.resize(std::max<std::size_t>(samples.size() + kRate / 2, kRate), 0.0f);
  return playThrough(1, toPcm16(padded), 7 * levels.effects, volume);
}

}  // namespace audiogen
