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
  // The volume the mixer plays the object at, in hundredths of a decibel
  // (0 is full scale, -10000 silence). False when nothing is loaded.
  bool GetBufferVolume(int32_t* volume) const;

  // Module mode: the music.
  bool LoadModule(const char* path);
  void SetModuleOrder(int32_t order);
  void PlayModule(bool loop);
  void StopModule();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};
