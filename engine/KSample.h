// One sound effect, or (in module mode) the streamed music. The sound device
// opens with the first KSample and closes with the last; without a device
// every load fails and every play does nothing, silently.
#pragma once

#include <cstdint>
#include <memory>

class KSample {
 public:
  KSample();
  ~KSample();
  KSample(const KSample&) = delete;
  KSample& operator=(const KSample&) = delete;

  // Sound effects: WAV, or OGG Vorbis when the path contains ".ogg".
  bool LoadSample(const char* path, int32_t volume, bool loop);
  // Restarts the effect from its start.
  void Play();
  bool IsPlaying() const;
  // 0..100 (more is allowed and kept), through the game's volume table.
  void SetVolume(int32_t volume);
  // A negative value leaves that master unchanged.
  static void SetMasterVolumes(int32_t music, int32_t effects);

  // Module mode: the music.
  bool LoadModule(const char* path);
  void SetModuleOrder(int32_t order);
  void PlayModule(bool loop);
  void StopModule();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};
