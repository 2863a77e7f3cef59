#include "engine/SoundDevice.h"

#include <SDL.h>
#include <dumb.h>

#include <memory>

#include "engine/Mixer.h"

namespace {

constexpr int kCallbackFrames = 1024;

SoundBackend backend = SoundBackend::kSystem;
int holders = 0;
SDL_AudioDeviceID device = 0;
Mixer* mixer = nullptr;

void Callback(void* userdata, Uint8* stream, int bytes) {
  static_cast<Mixer*>(userdata)->Mix(reinterpret_cast<int16_t*>(stream), bytes / 4);
}

bool OpenSystemOutput(Mixer* into) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{};
  want.freq = sound_device::kRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = kCallbackFrames;
  want.callback = &Callback;
  want.userdata = into;
  // No changes allowed: SDL converts to whatever the hardware wants.
  device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (device == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  SDL_PauseAudioDevice(device, 0);
  return true;
}

void CloseSystemOutput() {
  if (device == 0) return;
  SDL_CloseAudioDevice(device);
  device = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace

namespace sound_device {

bool Acquire() {
  if (holders > 0) {
    ++holders;
    return true;
  }
  auto fresh = std::make_unique<Mixer>(kRate);
  if (backend == SoundBackend::kSystem && !OpenSystemOutput(fresh.get())) return false;
  mixer = fresh.release();
  dumb_register_stdfiles();
  dumb_it_max_to_mix = 64;
  holders = 1;
  return true;
}

void Release() {
  if (holders <= 0) return;
  if (--holders > 0) return;
  CloseSystemOutput();
  dumb_exit();
  delete mixer;
  mixer = nullptr;
}

Mixer* GetMixer() { return mixer; }

}  // namespace sound_device

void SetSoundBackendForTesting(SoundBackend chosen) { backend = chosen; }

bool PullSoundForTesting(int16_t* out, int frames) {
  if (!mixer || device != 0) return false;
  mixer->Mix(out, frames);
  return true;
}
