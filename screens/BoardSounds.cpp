/*
 * Loads the nine sound slots once when built, each from its file, and sets each slot's volume.
 * Each frame, play starts the slots a Board lists in soundsPlayed.
 */
#include "screens/BoardSounds.h"

#include "engine/KSample.h"
#include "engine/KSystem.h"

namespace {

constexpr const char* kSoundFiles[kSoundSlots] = {
    "data\\audio\\combo0.ogg", "data\\audio\\combo1.ogg", "data\\audio\\combo2.ogg",
    "data\\audio\\combo3.ogg", "data\\audio\\combo4.ogg", "data\\audio\\blacks.ogg",
    "data\\audio\\rotate.ogg", "data\\audio\\scissors.ogg", "data\\audio\\thunder.ogg",
};
// Indexed by slot. Scissors (7) and thunder (8) play at 50, the rest at 60.
constexpr int32_t kSoundVolumes[kSoundSlots] = {60, 60, 60, 60, 60, 60, 60, 50, 50};
// All samples load at 200; SetVolume then sets each slot's playing volume.
constexpr int32_t kLoadVolume = 200;

}  // namespace

BoardSounds::BoardSounds() {
  // The combo sounds first, then the others in their own order with their
  // volumes.
  auto load = [this](int slot) {
    slots_[slot] = std::make_unique<KSample>();
    slots_[slot]->LoadSample(MakeFullPath(kSoundFiles[slot]), kLoadVolume, false);
  };
  for (int slot = 0; slot <= 4; ++slot) load(slot);
  // The other slots load in the order 5, 6, 8, 7, each set to its volume at once. The combo slots
  // get theirs only after all nine have loaded.
  for (int slot : {5, 6, 8, 7}) {
    load(slot);
    slots_[slot]->SetVolume(kSoundVolumes[slot]);
  }
  for (int slot = 0; slot <= 4; ++slot) slots_[slot]->SetVolume(kSoundVolumes[slot]);
}

BoardSounds::~BoardSounds() = default;

void BoardSounds::play(const Board& board) {
  for (uint8_t slot : board.soundsPlayed()) {
    KSample& sound = *slots_[slot];
    // Thunder and scissors are not started again while they sound; the other slots get Play each
    // time they are listed.
    const bool once = slot == kSoundThunder || slot == kSoundScissors;
    if (once && sound.IsPlaying()) continue;
    sound.Play();
  }
}
