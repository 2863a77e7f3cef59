// A scene as the match shows it, for the scenery thumbnails of the menu.
#include "tools/gfxgen/Drops.h"
#include "tools/gfxgen/Pictures.h"
#include "tools/gfxgen/Rects.h"
#include "tools/gfxgen/Scenery.h"

namespace gfx {

Image makeSceneryPreview(int scene) {
  Image image(kScreenSize.width, kScreenSize.height);
  Image tile = makeTile(scene);
  Ctx cr(image);
  for (int y = 0; y < image.height(); y += tile.height())
    for (int x = 0; x < image.width(); x += tile.width()) {
      cairo_set_source_surface(cr, tile.surface(), x, y);
      cairo_paint(cr);
    }
  drawOverlay(cr, scene);
  // A few stacks of drops, the same in every scene.
  Rng rng(4242);
  for (int bx : {20, 380}) {
    for (int col = 0; col < 6; ++col) {
      int height = 2 + rng.below(5);
      for (int row = 10; row > 10 - height; --row) {
        cairo_save(cr);
        cairo_translate(cr, bx + col * 40 - 1, 23 + row * 38);
        drawJelly(cr, rng.below(5), 0);
        cairo_restore(cr);
      }
    }
  }
  for (int f = 0; f < 2; ++f) {
    Image face = makeFace(f == 0 ? 0 : 2 + scene);
    cairo_set_source_surface(cr, face.surface(), 269, f ? 326 : 198);
    cairo_paint(cr);
    cairo_save(cr);
    cairo_translate(cr, 269, f ? 326 : 198);
    drawFaceFrame(cr, scene);
    cairo_restore(cr);
  }
  return image;
}

}  // namespace gfx
