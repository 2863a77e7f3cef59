// The one sound device shared by every KSample: 44100 Hz stereo 16-bit
// through SDL's audio output, our Mixer running in its callback. It opens
// with the first holder and closes with the last; when it cannot open,
// there is simply no device and no message.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Mixer;

namespace sound_device {

constexpr int kRate = 44100;

// Opens the device when nobody holds it yet. True when the caller now
// holds a reference (and must Release it); false leaves no device.
bool Acquire();
void Release();
// The open device's mixer, or nullptr.
Mixer* GetMixer();

}  // namespace sound_device

// Tests choose where the mix goes: the system's audio output (the default,
// through the mixer's desktop output stage), or nowhere, with the test
// pulling the plain sum of the voices itself as the callback would.
// An open device follows the choice at once, so a test can take over the
// device that static objects opened before main.
enum class SoundBackend { kSystem, kManual };
void SetSoundBackendForTesting(SoundBackend backend);
// With the manual backend and an open device: mixes `frames` stereo frames
// into `out`. False when no device is open.
bool PullSoundForTesting(int16_t* out, int frames);

// What the game asked of the sound, as a listener would tell it: the master
// volumes now, and (while the manual backend is chosen) the music's state
// and every effect started, since the record was last cleared.
struct EffectStartForTesting {
  std::string file;       // the effect's file name, without its folder
  int32_t volume;         // its own volume, 0..100 (more is kept)
  int32_t bufferVolume;   // what the mixer plays it at, hundredths of a dB
};
struct SoundRecordForTesting {
  int32_t musicMaster = 100;
  int32_t effectsMaster = 100;
  // Every music master set, oldest first.
  std::vector<int32_t> musicMasters;
  bool musicPlaying = false;
  // The order the music was last started or moved to.
  int32_t musicOrder = 0;
  std::vector<EffectStartForTesting> effects;
};
SoundRecordForTesting ReadSoundRecordForTesting();
// Forgets the masters set and the effects started.
void ClearSoundRecordForTesting();

namespace sound_device {
// The record the manual backend keeps, or nullptr with the system backend.
SoundRecordForTesting* Record();
}  // namespace sound_device
// Times half 0 or 1 of a music stream was refilled so far, by any object.
uint64_t MusicRefillsForTesting(int half);
