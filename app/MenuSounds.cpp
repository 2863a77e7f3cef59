/*
 * Keeps the four menu samples as globals, loaded from data\audio at their own volumes and played
 * only when they were made.
 */
#include "app/MenuSounds.h"

#include "engine/KSystem.h"

std::unique_ptr<KSample> scrollSound;
std::unique_ptr<KSample> rolloverSound;
std::unique_ptr<KSample> glassSound;
std::unique_ptr<KSample> starSound;

namespace {

// A failed load leaves a silent sound, which plays as nothing.
std::unique_ptr<KSample> loadSound(const char* name, int32_t volume) {
  auto sound = std::make_unique<KSample>();
  // The sample is loaded with 200, so SetVolume runs only for a different volume.
  sound->LoadSample(MakeFullPath(name), 200, false);
  if (volume != 200) sound->SetVolume(volume);
  return sound;
}

void play(const std::unique_ptr<KSample>& sound) {
  if (sound) sound->Play();
}

}  // namespace

void loadMenuSounds() {
  // Releasing first means a second call drops the old samples before loading new ones.
  releaseMenuSounds();
  scrollSound = loadSound("data\\audio\\scrollmenu.ogg", 200);
  rolloverSound = loadSound("data\\audio\\rollover.ogg", 95);
  glassSound = loadSound("data\\audio\\openglass.ogg", 60);
  starSound = loadSound("data\\audio\\etoile.ogg", 80);
}

void releaseMenuSounds() {
  scrollSound.reset();
  rolloverSound.reset();
  glassSound.reset();
  starSound.reset();
}

void playScrollSound() { play(scrollSound); }
void playRolloverSound() { play(rolloverSound); }
