/*
 * Plays sound effects and streamed music on the shared sound device. An effect is read from WAV or
 * OGG, resampled to the mixer's rate and held whole in one buffer. In module mode LoadModule makes
 * a looping two-half stereo buffer, and PlayModule starts a worker thread that waits on the
 * buffer's half-played notifications and renders the module into the half just finished. Music and
 * effect master volumes are process-wide atomics, read by every SetVolume and watched by the
 * worker. Each load stops the worker before it changes mode or buffers.
 */
#include "engine/KSample.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/Mixer.h"
#include "engine/ModuleStream.h"
#include "engine/OggReader.h"
#include "engine/Resampler.h"
#include "engine/SoundDevice.h"
#include "engine/SoundEvent.h"
#include "engine/SoundVolume.h"
#include "engine/WavReader.h"

namespace {

// The music stream: two halves of 4096 stereo frames, 92.9 ms each.
constexpr size_t kHalfFrames = 4096;
// 8192 frames: Refill writes half 0 at frame 0 and half 1 at frame 4096.
constexpr size_t kStreamFrames = 2 * kHalfFrames;
// Bounds each event wait, so the worker checks exitFlag and the music master at least every 100 ms
// (two waits per loop).
constexpr int kEventWaitMs = 50;
// The largest sound buffer we make, in bytes; a longer sound fails to load.
constexpr size_t kMaxBufferBytes = 0x0FFFFFFF;
// How far above normal the music worker runs, where the system lets it.
constexpr int kWorkerNiceness = -5;

std::atomic<int32_t> musicMaster{100};
std::atomic<int32_t> effectsMaster{100};
std::atomic<uint64_t> musicRefills[2] = {{0}, {0}};

}  // namespace

// half & 1 maps any int to 0 or 1: odd gives half 1, even gives half 0.
uint64_t MusicRefillsForTesting(int half) { return musicRefills[half & 1].load(); }

SoundRecordForTesting ReadSoundRecordForTesting() {
  const SoundRecordForTesting* kept = sound_device::Record();
  // Without a device record, a default record still carries the current masters.
  SoundRecordForTesting now = kept ? *kept : SoundRecordForTesting();
  now.musicMaster = musicMaster.load();
  now.effectsMaster = effectsMaster.load();
  return now;
}

struct KSample::Impl {
  explicit Impl(KSample* owner) : owner(owner) {}

  KSample* owner;
  // Set by the constructor's Acquire; every load fails without it, and the destructor releases
  // only when it is set.
  bool holdsDevice = false;
  // Atomic because the worker reads it to reapply the volume when the music master changes.
  std::atomic<int32_t> volume{80};
  bool loop = false;
  bool moduleMode = false;
  std::string fileName;  // for the tests' record
  // StartWorker spins until the worker sets this; LoadSample also sets it so IsPlaying can report
  // an effect.
  std::atomic<bool> started{false};
  std::unique_ptr<SoundBuffer> buffer;

  // Module mode.
  ModuleStream module;
  std::thread worker;
  std::atomic<bool> exitFlag{false};
  // Kernel thread id of the worker, needed by setpriority; 0 while no worker runs.
  std::atomic<pid_t> workerId{0};
  std::unique_ptr<SoundEvent> firstHalfPlayed;   // "Playing Part 1": play reached the start
  std::unique_ptr<SoundEvent> secondHalfPlayed;  // "Playing Part 2": play reached the middle
  std::vector<int16_t> scratch;  // one rendered half, made by LoadModule

  bool CreateBuffer(int channels, size_t frames);
  void Empty();
  bool LoadWav(const char* path);
  bool LoadOgg(const char* path);
  bool FillBuffer(const PcmSound& sound);
  void StartWorker();
  void StopWorker();
  void RunWorker();
  void Refill(size_t half);
};

bool KSample::Impl::CreateBuffer(int channels, size_t frames) {
  Mixer* mixer = sound_device::GetMixer();
  buffer.reset();
  if (!holdsDevice || !mixer || frames == 0) return false;
  buffer = std::make_unique<SoundBuffer>(*mixer, channels, frames);
  return true;
}

void KSample::Impl::Empty() { buffer.reset(); }

bool KSample::Impl::FillBuffer(const PcmSound& sound) {
  Mixer* mixer = sound_device::GetMixer();
  buffer.reset();
  if (!holdsDevice || !mixer) return false;
  const size_t frames = ResampledFrames(sound, mixer->Rate());
  // Keeps frames times 2 bytes times channels within kMaxBufferBytes; a stereo sound may have at
  // most 67108863 frames.
  if (frames == 0 || frames > kMaxBufferBytes / (2 * sound.channels)) return false;
  PcmSound converted = Resample(sound, mixer->Rate());
  buffer = std::make_unique<SoundBuffer>(*mixer, converted.channels, std::move(converted.samples));
  return true;
}

bool KSample::Impl::LoadWav(const char* path) {
  PcmSound sound;
  if (!ReadWavFile(path, &sound) || !FillBuffer(sound)) {
    Empty();
    return false;
  }
  return true;
}

bool KSample::Impl::LoadOgg(const char* path) {
  Empty();
  PcmSound sound;
  if (!ReadOggFile(path, &sound) || !FillBuffer(sound)) {
    Empty();
    return false;
  }
  return true;
}

void KSample::Impl::StartWorker() {
  // Stops any running worker first, so only one thread ever writes the buffer.
  StopWorker();
  started = false;
  buffer->Stop();
  // A thread the system refuses leaves the stream looping over silence.
  try {
    // On failure it returns before the spin below, which would otherwise never end.
    worker = std::thread([this] { RunWorker(); });
  } catch (const std::system_error&) {
    return;
  }
  while (!started) std::this_thread::yield();
  // Above normal, so the main thread's busy frame pacing cannot starve the
  // refills; a system that refuses leaves it at normal priority.
  const pid_t id = workerId.load();
  // workerId stays 0 when RunWorker found no buffer; priority is then left alone.
  if (id != 0) setpriority(PRIO_PROCESS, static_cast<id_t>(id), kWorkerNiceness);
}

void KSample::Impl::StopWorker() {
  started = false;
  if (!worker.joinable()) return;
  if (buffer) {
    buffer->Stop();
    buffer->Rewind();
  }
  // The worker checks the flag only after its two event waits, so join can take about 100 ms.
  exitFlag = true;
  worker.join();
  // The buffer holds raw pointers to the events, so they are detached before being destroyed.
  if (buffer) buffer->SetNotifications(nullptr, nullptr);
  firstHalfPlayed.reset();
  secondHalfPlayed.reset();
  workerId = 0;
}

void KSample::Impl::RunWorker() {
  // Sets started anyway so StartWorker's spin ends.
  if (!buffer) {
    started = true;
    return;
  }
  firstHalfPlayed = std::make_unique<SoundEvent>();
  secondHalfPlayed = std::make_unique<SoundEvent>();
  buffer->SetNotifications(firstHalfPlayed.get(), secondHalfPlayed.get());
  workerId = static_cast<pid_t>(syscall(SYS_gettid));
  // Cleared here, so a flag left set by the last StopWorker does not end this loop at once.
  exitFlag = false;
  started = true;

  // -1 matches no stored master (negatives are never stored), so the first pass applies the
  // volume.
  int32_t heardMaster = -1;
  for (;;) {
    const int32_t master = musicMaster.load();
    if (master != heardMaster) {
      owner->SetVolume(volume.load());
      heardMaster = master;
    }
    if (firstHalfPlayed->Wait(kEventWaitMs)) {
      // Play reached the start, so half 1 (frames 4096..8191) has finished and is refilled.
      Refill(1);
      std::this_thread::yield();
    }
    if (secondHalfPlayed->Wait(kEventWaitMs)) {
      // Play reached the middle, so half 0 is free.
      Refill(0);
      std::this_thread::yield();
    }
    if (!buffer || exitFlag) return;
    std::this_thread::yield();
  }
}

void KSample::Impl::Refill(size_t half) {
  module.Render(scratch.data(), static_cast<int>(kHalfFrames), sound_device::GetMixer()->Rate());
  buffer->Write(half * kHalfFrames, scratch.data(), kHalfFrames);
  ++musicRefills[half];
}

KSample::KSample() : impl_(std::make_unique<Impl>(this)) {
  impl_->holdsDevice = sound_device::Acquire();
}

KSample::~KSample() {
  // The worker goes first, since it renders from the module and writes the buffer freed next.
  impl_->StopWorker();
  impl_->module.Unload();
  impl_->Empty();
  if (impl_->holdsDevice) sound_device::Release();
}

bool KSample::LoadSample(const char* path, int32_t volume, bool loop) {
  Impl& s = *impl_;
  // The worker reads the mode: it changes only once the worker has stopped.
  s.StopWorker();
  s.moduleMode = false;
  s.module.Unload();
  s.Empty();
  s.loop = loop;
  s.volume = volume;
  s.started = true;
  if (!path || !s.holdsDevice) return false;
  const char* name = std::strrchr(path, '/');
  s.fileName = name ? name + 1 : path;
  // Any path containing .ogg, not only at its end, goes to the OGG reader.
  if (std::strstr(path, ".ogg")) return s.LoadOgg(path);
  return s.LoadWav(path);
}

void KSample::Play() {
  Impl& s = *impl_;
  if (!s.buffer) return;
  // Rewinds so every Play restarts at frame 0, even while still playing.
  s.buffer->Rewind();
  SetVolume(s.volume.load());
  s.buffer->Play(s.loop);
  if (SoundRecordForTesting* record = sound_device::Record())
    record->effects.push_back({s.fileName, s.volume.load(), s.buffer->GetVolume()});
}

bool KSample::IsPlaying() const {
  return impl_->started && impl_->buffer && impl_->buffer->IsPlaying();
}

void KSample::SetVolume(int32_t volume) {
  Impl& s = *impl_;
  s.volume = volume;
  if (!s.buffer) return;
  // Module mode scales by the music master, effects by the effects master.
  const int32_t master = s.moduleMode ? musicMaster.load() : effectsMaster.load();
  s.buffer->SetVolume(-AttenuationForLevel(LevelFor(master, volume)));
}

void KSample::SetMasterVolumes(int32_t music, int32_t effects) {
  // A negative value skips that master; only music changes reach the test record.
  if (music >= 0) musicMaster = music;
  if (effects >= 0) effectsMaster = effects;
  SoundRecordForTesting* record = sound_device::Record();
  if (record && music >= 0) record->musicMasters.push_back(music);
}

bool KSample::GetBufferVolume(int32_t* volume) const {
  if (!impl_->buffer) return false;
  *volume = impl_->buffer->GetVolume();
  return true;
}

bool KSample::LoadModule(const char* path) {
  Impl& s = *impl_;
  s.StopWorker();
  s.moduleMode = true;
  s.module.Unload();
  s.Empty();
  // The module library is only set up while the device is open.
  if (!path || !s.holdsDevice) return false;
  if (!s.module.Load(path)) return false;
  // One half in interleaved stereo: two samples per frame.
  s.scratch.resize(kHalfFrames * 2);
  // Fails with no buffer when the mixer is missing, leaving the module loaded.
  return s.CreateBuffer(2, kStreamFrames);
}

void KSample::SetModuleOrder(int32_t order) {
  impl_->module.RestartAt(order);
  SoundRecordForTesting* record = sound_device::Record();
  if (record && impl_->moduleMode && impl_->buffer) record->musicOrder = order;
}

// The loop argument is not used; the buffer always plays looping while the worker refills it.
void KSample::PlayModule(bool) {
  Impl& s = *impl_;
  if (!s.buffer) return;
  s.buffer->Stop();
  s.StartWorker();
  // Play starts after StartWorker returns, so the worker's events exist before the first
  // notification.
  s.buffer->Play(true);
  SetVolume(s.volume.load());
  if (SoundRecordForTesting* record = sound_device::Record()) record->musicPlaying = true;
}

void KSample::StopModule() {
  Impl& s = *impl_;
  if (!s.buffer) return;
  s.buffer->Stop();
  s.StopWorker();
  // Cleared and rewound so a later PlayModule starts from silence at frame 0.
  s.buffer->Clear();
  s.buffer->Rewind();
  // Resets the module to order 0, which also updates the test record.
  SetModuleOrder(0);
  if (SoundRecordForTesting* record = sound_device::Record()) record->musicPlaying = false;
}
