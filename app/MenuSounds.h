// The four menu sounds. They live while the main menu runs, so the match
// (which runs inside the menu) plays the glass and star sounds too.
#pragma once

#include <memory>

#include "engine/KSample.h"

extern std::unique_ptr<KSample> scrollSound;    // a panel starts to slide
extern std::unique_ptr<KSample> rolloverSound;  // a choice is made
extern std::unique_ptr<KSample> glassSound;     // a round starts
extern std::unique_ptr<KSample> starSound;      // a win star is earned

// Releases any that exist, then loads all four at their menu volumes.
void loadMenuSounds();
void releaseMenuSounds();

// Each does nothing when its sound was never made.
void playScrollSound();
void playRolloverSound();
