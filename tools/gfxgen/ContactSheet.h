// Contact sheets (PNG) for looking at the generated art; not build outputs.
#pragma once

#include <string>
#include <vector>

#include "tools/gfxgen/Image.h"

namespace gfx {

void writeContactSheets(const std::string& dir, const Image& atlas, const Image& crops,
                        const std::vector<const Image*>& panels, const std::vector<const Image*>& others);

// The menus and a match screen of the scene, put together as the game does.
void writeMockups(const std::string& dir, const Image& atlas, const Image& crops, const Image& menuBackground,
                  const Image& panel, int scene);

}  // namespace gfx
