// The desktop's icons of the game, drawn like the window's icon.
#pragma once

#include <string>

namespace gfx {

constexpr int kThemeIconSizes[] = {16, 32, 48, 64, 128, 256};

// Returns false when a file could not be written.
bool writeThemeIcons(const std::string& folder);

}  // namespace gfx
