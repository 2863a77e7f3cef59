// Placeholder until the audio engine lands: no device, so every load fails
// and every play does nothing, which is the engine's own failure behaviour.
#include "engine/KSample.h"

struct KSample::Impl {};

KSample::KSample() = default;
KSample::~KSample() = default;
bool KSample::LoadSample(const char*, int32_t, bool) { return false; }
void KSample::Play() {}
bool KSample::IsPlaying() const { return false; }
void KSample::SetVolume(int32_t) {}
void KSample::SetMasterVolumes(int32_t, int32_t) {}
bool KSample::LoadModule(const char*) { return false; }
void KSample::SetModuleOrder(int32_t) {}
void KSample::PlayModule(bool) {}
void KSample::StopModule() {}
