// vessa-gfxgen: draws every picture of the game into the data folder.
//   vessa-gfxgen --out DATA_DIR [--contact-sheet DIR] [--icons DIR]
#include <pango/pangocairo.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tools/gfxgen/ContactSheet.h"
#include "tools/gfxgen/Icons.h"
#include "tools/gfxgen/Pictures.h"

namespace {

// The lettering needs these families; a silent fallback would change the art.
bool fontsPresent() {
  PangoFontMap* map = pango_cairo_font_map_get_default();
  PangoFontFamily** families = nullptr;
  int count = 0;
  // Pango allocates the family array; only the array is freed with g_free, because the families
  // belong to the font map.
  pango_font_map_list_families(map, &families, &count);
  bool leckerli = false, dosis = false;
  for (int i = 0; i < count; ++i) {
    const char* name = pango_font_family_get_name(families[i]);
    // The names must match exactly, including case.
    leckerli |= std::strcmp(name, "Leckerli One") == 0;
    dosis |= std::strcmp(name, "Dosis") == 0;
  }
  g_free(families);
  if (!leckerli) std::fprintf(stderr, "vessa-gfxgen: font \"Leckerli One\" missing (fonts-leckerli-one)\n");
  if (!dosis) std::fprintf(stderr, "vessa-gfxgen: font \"Dosis\" missing (fonts-dosis)\n");
  return leckerli && dosis;
}

bool check(bool ok, const std::string& path) {
  if (!ok) std::fprintf(stderr, "vessa-gfxgen: cannot write %s\n", path.c_str());
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out, sheets, icons;
  // Arguments are read in pairs. An unknown flag skips its value, a lone last argument is ignored,
  // and a repeated flag keeps its last value.
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
    else if (std::strcmp(argv[i], "--contact-sheet") == 0) sheets = argv[i + 1];
    else if (std::strcmp(argv[i], "--icons") == 0) icons = argv[i + 1];
  }
  if (out.empty()) {
    std::fprintf(stderr, "usage: vessa-gfxgen --out DATA_DIR [--contact-sheet DIR] [--icons DIR]\n");
    // Exit code 2 means usage; code 1 means a font is missing or some file failed to write.
    return 2;
  }
  if (!fontsPresent()) return 1;
  using namespace gfx;
  // writeTga creates the folders of each path, so gfx/ exists before the ofstream below opens a
  // file in it.
  const std::string g = out + "/gfx/";
  bool ok = true;

  // The atlas and crops stay alive until the end, because the contact sheets and mockups reuse
  // them.
  Image atlas = makeAtlas();
  ok &= check(writeTga(atlas, g + "megaplanche.tga", true), "megaplanche.tga");
  Image crops = makeMenuSprites();
  ok &= check(writeTga(crops, g + "crops.tga", true), "crops.tga");
  std::string controlsFont;
  Image controls = makeControlsSheet(controlsFont);
  ok &= check(writeTga(controls, g + "controls.tga", true), "controls.tga");
  {
    // Holds the text that makeControlsSheet filled in through its out-parameter.
    std::ofstream font(g + "controls-font.txt", std::ios::binary);
    font << controlsFont;
    ok &= check(static_cast<bool>(font), "controls-font.txt");
  }
  Image menu = makeMenuBackground();
  ok &= check(writeTga(menu, g + "mainscreen.tga", false), "mainscreen.tga");

  // Images are held through unique_ptr, so the pointers in others stay valid when keep reallocates
  // as it grows.
  std::vector<std::unique_ptr<Image>> panels, keep;
  for (int p = 0; p < 3; ++p) {
    panels.push_back(std::make_unique<Image>(makePanel(p)));
    std::string name = "panel" + std::to_string(p + 1) + ".tga";
    ok &= check(writeTga(*panels.back(), g + name, true), name);
  }
  // Collects every picture for the contact sheets, beginning with the menu background.
  std::vector<const Image*> others{&menu};
  for (int s = 0; s < kScenes; ++s) {
    keep.push_back(std::make_unique<Image>(makeTile(s)));
    std::string name = "tile" + std::to_string(s + 1) + ".tga";
    ok &= check(writeTga(*keep.back(), g + name, false), name);
    others.push_back(keep.back().get());
  }
  for (int f = 0; f < kFaces; ++f) {
    keep.push_back(std::make_unique<Image>(makeFace(f)));
    ok &= check(writeTga(*keep.back(), g + faceFileName(f), false), faceFileName(f));
    others.push_back(keep.back().get());
  }
  keep.push_back(std::make_unique<Image>(makeDriverPage()));
  ok &= check(writeJpeg(*keep.back(), out + "/page1.jpg", 90), "page1.jpg");
  others.push_back(keep.back().get());
  keep.push_back(std::make_unique<Image>(makeDialogPicture()));
  ok &= check(writePng(*keep.back(), g + "dialog.png"), "dialog.png");
  others.push_back(keep.back().get());
  keep.push_back(std::make_unique<Image>(makeOnlineNotes()));
  ok &= check(writeTga(*keep.back(), g + "online.tga", true), "online.tga");
  others.push_back(keep.back().get());
  // A single 64-pixel icon is written both as PNG and as TGA.
  keep.push_back(std::make_unique<Image>(makeIcon(64)));
  ok &= check(writePng(*keep.back(), g + "icon.png"), "icon.png");
  ok &= check(writeTga(*keep.back(), g + "icon.tga", true), "icon.tga");
  others.push_back(keep.back().get());
  // The notice is saved but not added to others.
  const Image notice = makeNotice();
  ok &= check(writeTga(notice, g + "notice.tga", true), "notice.tga");

  // Created explicitly because std::ofstream does not create folders.
  makeParentFolders(out + "/help/index.html");
  std::ofstream help(out + "/help/index.html", std::ios::binary);
  help << helpPage();
  ok &= check(static_cast<bool>(help), "help/index.html");

  // On failure, the message names the icon folder rather than a single file.
  if (!icons.empty()) ok &= check(writeThemeIcons(icons), icons);

  if (!sheets.empty()) {
    std::vector<const Image*> panelPtrs;
    for (auto& p : panels) panelPtrs.push_back(p.get());
    for (int s = 0; s < kScenes; ++s) {
      // The scenery previews are drawn only when contact sheets are requested.
      keep.push_back(std::make_unique<Image>(makeSceneryPreview(s)));
      others.push_back(keep.back().get());
    }
    writeContactSheets(sheets, atlas, crops, panelPtrs, others);
    // Scene s uses panel s / 2, so scenes 0 and 1 use panel1 and scene 3 uses panel2.
    for (int s = 0; s < kScenes; ++s) writeMockups(sheets, atlas, crops, menu, *panels[s / 2], s);
  }
  // Returns 1 if any single write failed, even though all the others were still attempted.
  return ok ? 0 : 1;
}
