// The one sound device shared by every KSample: 44100 Hz stereo 16-bit
// through SDL's audio output, our Mixer running in its callback. It opens
// with the first holder and closes with the last; when it cannot open,
// there is simply no device and no message.
#pragma once

#include <cstdint>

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

// Tests choose where the mix goes before the device opens: the system's
// audio output (the default), or nowhere, with the test pulling the frames
// itself as the callback would.
enum class SoundBackend { kSystem, kManual };
void SetSoundBackendForTesting(SoundBackend backend);
// With the manual backend and an open device: mixes `frames` stereo frames
// into `out`. False when no device is open.
bool PullSoundForTesting(int16_t* out, int frames);
// Times half 0 or 1 of a music stream was refilled so far, by any object.
uint64_t MusicRefillsForTesting(int half);
