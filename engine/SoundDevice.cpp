#include "engine/SoundDevice.h"

#include <SDL.h>
#include <dlfcn.h>
#include <dumb.h>

#include <memory>

#include "engine/Mixer.h"

namespace {

constexpr int kCallbackFrames = 1024;

SoundBackend backend = SoundBackend::kSystem;
SoundRecordForTesting record;
int holders = 0;
SDL_AudioDeviceID device = 0;
Mixer* mixer = nullptr;

void Callback(void* userdata, Uint8* stream, int bytes) {
  static_cast<Mixer*>(userdata)->Mix(reinterpret_cast<int16_t*>(stream), bytes / 4);
}

// The ALSA library prints its own complaints when there is no sound card.
// A machine without sound is no error for the game, so they are silenced
// before SDL loads the library; SDL shares the loaded copy and its handler.
void QuietAlsaHandler(const char*, int, const char*, int, const char*, ...) {}

void SilenceAlsa() {
  static bool done = false;
  if (done) return;
  done = true;
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
  if (!alsa) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
  if (set) set(&QuietAlsaHandler);
  // Kept loaded for the life of the program, so the handler stays set.
}

bool OpenSystemOutput(Mixer* into) {
  SilenceAlsa();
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
  fresh->SetDesktopOutput(backend == SoundBackend::kSystem);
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

SoundRecordForTesting* Record() { return backend == SoundBackend::kManual ? &record : nullptr; }

}  // namespace sound_device

void SetSoundBackendForTesting(SoundBackend chosen) {
  if (chosen == backend) return;
  backend = chosen;
  record = SoundRecordForTesting();
  if (!mixer) return;
  mixer->SetDesktopOutput(chosen == SoundBackend::kSystem);
  if (chosen == SoundBackend::kManual)
    CloseSystemOutput();
  else
    OpenSystemOutput(mixer);
}

bool PullSoundForTesting(int16_t* out, int frames) {
  if (!mixer || backend != SoundBackend::kManual) return false;
  mixer->Mix(out, frames);
  return true;
}

void ClearSoundRecordForTesting() {
  record.musicMasters.clear();
  record.effects.clear();
}
