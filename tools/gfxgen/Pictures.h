// One maker per picture file of the game. Each returns the finished picture;
// Main writes them out.
#pragma once

#include <string>

#include "tools/gfxgen/Image.h"

namespace gfx {

constexpr int kScenes = 6;
constexpr int kFaces = 13;  // you, you2, cpu1 .. cpu10, cpu11 (Master)

Image makeAtlas();
Image makeMenuSprites();
// The controls screen's sheet; `fontMetrics` gets controls-font.txt.
Image makeControlsSheet(std::string& fontMetrics);
Image makeMenuBackground();
Image makePanel(int panel);  // 0..2, holding scenes 2 * panel and 2 * panel + 1
Image makeTile(int scene);
// The match screen of a scene as it looks at the start of a round.
Image makeSceneryPreview(int scene);
Image makeFace(int face);    // 0 you, 1 you2, 2.. computer opponents 1..11
std::string faceFileName(int face);
Image makeDriverPage();
Image makeDialogPicture();
// A match not recorded: the panel, then one line per reason.
Image makeNotice();
// The notes of online matches: waiting, declined, left.
Image makeOnlineNotes();
Image makeIcon(int size);
std::string helpPage();

}  // namespace gfx
