// The six sceneries of the match screen: lagoon, coral reef, forest,
// desert dusk, ice cave and volcano. Each has a seamless tile and an overlay
// (frames around the wells, the centre column, the score bar).
#pragma once

#include <cairo.h>

#include "tools/gfxgen/Image.h"
#include "tools/gfxgen/Paint.h"

namespace gfx {

struct SceneLook {
  const char* name;
  Rgb frame;   // material of the well frames
  Rgb accent;  // gems and trims
  Rgb glass;   // tint of the wells
  Rgb water;   // the rising water of the water game
};

const SceneLook& sceneLook(int scene);

// Paints the seamless tile of a scene over the whole image.
void paintTile(Image& image, int scene);
// Draws the 640 x 480 overlay of a scene with its top left at the origin.
void drawOverlay(cairo_t* cr, int scene);
// Draws the inner part of a face frame (105 x 95) at the origin.
void drawFaceFrame(cairo_t* cr, int scene);

}  // namespace gfx
