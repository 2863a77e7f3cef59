// The one music object of the program: the module streamed for the menu,
// the match and the rematch question. The entry point makes and ends it.
#pragma once

#include <memory>

#include "engine/KSample.h"

extern std::unique_ptr<KSample> music;

// The menu's tune starts at this order of the module.
constexpr int32_t kMenuMusicOrder = 70;
