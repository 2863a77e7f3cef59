// The icon at the sizes a desktop asks for, laid out as the hicolor theme
// folders: <folder>/<N>x<N>/apps/vessa.png.
#include "tools/gfxgen/Icons.h"

#include "tools/gfxgen/Pictures.h"

namespace gfx {

bool writeThemeIcons(const std::string& folder) {
  bool ok = true;
  for (int size : kThemeIconSizes) {
    const std::string side = std::to_string(size);
    const std::string path = folder + "/" + side + "x" + side + "/apps/vessa.png";
    makeParentFolders(path);
    ok &= writePng(makeIcon(size), path);
  }
  return ok;
}

}  // namespace gfx
