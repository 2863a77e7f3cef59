// Screens put together the way the game draws them, from the written
// pictures and the game's rectangles, to judge the art in place.
#include <cmath>
#include <string>

#include "tools/gfxgen/ContactSheet.h"
#include "tools/gfxgen/Paint.h"
#include "tools/gfxgen/Pictures.h"
#include "tools/gfxgen/Rects.h"

namespace gfx {

namespace {

// Copies the part of `src` inside `r` so that r's top-left corner lands at (x, y). It clips to a
// destination box the size of `r` and shifts the source by (x - r.x1, y - r.y1). The save/restore
// pair keeps the clip from leaking into later drawing, and `alpha` fades the whole copy evenly.
void blit(cairo_t* cr, const Image& src, const Rect& r, double x, double y, double alpha = 1.0) {
  cairo_save(cr);
  cairo_rectangle(cr, x, y, r.width(), r.height());
  cairo_clip(cr);
  cairo_set_source_surface(cr, src.surface(), x - r.x1, y - r.y1);
  cairo_paint_with_alpha(cr, alpha);
  cairo_restore(cr);
}

// Crops one atlas frame to the 40×38 box that starts 2 pixels in and 1 pixel down from the frame's
// corner. That matches the 40-wide, 38-tall grid steps the callers use to place pieces.
void frame(cairo_t* cr, const Image& atlasImage, int f, double x, double y) {
  blit(cr, atlasImage, {atlas::frameX(f) + 2, atlas::frameY(f) + 1, atlas::frameX(f) + 42, atlas::frameY(f) + 39, ""},
       x, y);
}

// The background and captions shared by every menu screen. Callers draw their own items on top
// afterwards.
void menuCommon(cairo_t* cr, const Image& bg, const Image& crops) {
  blit(cr, bg, {0, 0, 640, 480, ""}, 0, 0);
  blit(cr, crops, crops::kTitleLeft, 30, 40);
  blit(cr, crops, crops::kTitleRight, 300, 22);
  blit(cr, crops, crops::kCornerLabel, 500, 465);
  blit(cr, crops, crops::kReplayHint, 12, 463);
  // The digits are laid left to right from x 570. Each one moves x on by its own width, so digits
  // of different widths pack without gaps.
  int x = 570;
  for (int d : {2, 0, 2, 6}) {
    blit(cr, crops, crops::smallDigit(d), x, 463);
    x += crops::smallDigit(d).width();
  }
}

// Repeats `tile` from the origin across 640×480. The last row and column can run past that area,
// and nothing here clips them.
void tiles(cairo_t* cr, const Image& tile) {
  for (int y = 0; y < 480; y += tile.height())
    for (int x = 0; x < 640; x += tile.width()) blit(cr, tile, {0, 0, tile.width(), tile.height(), ""}, x, y);
}

// Water from the wave at `surface` down to the well's bottom, as the game
// stretches the strips.
void flood(cairo_t* cr, const Image& panelImage, int wellX, double surface) {
  // Draws 119 two-pixel strips, from wellX+2 to wellX+238. Each strip's top rides a ±8 pixel sine
  // wave around `surface`. The strip's two-pixel column of panel art, 159 rows tall from (641+i-2,
  // 422), is stretched to the strip's height. For example, with surface 412 and i 2, top is about
  // 412.64, so the 159 rows are squeezed into about 27.4 pixels (scale about 0.172), painted at
  // half opacity.
  for (int i = 2; i <= 238; i += 2) {
    double top = surface + 8 * std::sin(i * 0.04);
    cairo_save(cr);
    cairo_rectangle(cr, wellX + i, top, 2, 440 - top);
    cairo_clip(cr);
    cairo_translate(cr, wellX + i, top);
    cairo_scale(cr, 1, (440 - top) / 159.0);
    cairo_set_source_surface(cr, panelImage.surface(), -(641 + i - 2), -422);
    cairo_paint_with_alpha(cr, 0.5);
    cairo_restore(cr);
  }
}

void hud(cairo_t* cr, const Image& panelImage, int scene) {
  // Odd scenes take their art from the lower 480 rows of the panel image, and even scenes from the
  // top rows.
  const int t = scene % 2 ? 480 : 0;
  blit(cr, panelImage, panel::kScoreLeft, 19, 445);
  blit(cr, panelImage, panel::kScoreRight, 380, 445);
  blit(cr, panelImage, panel::kEmblem, 308, 300);
  blit(cr, panelImage, panel::kTopLabel, 289, 37);
  blit(cr, panelImage, panel::kLevelLabel, 279, 150);
  // The `%` is applied to scene*2 before 2 is added, so the rival face index is always one of 2,
  // 4, 6, 8 or 10. For example, scene 3 gives 8, scene 4 gives 10 and scene 5 gives 2.
  Image you = makeFace(0), rival = makeFace(2 + scene * 2 % 10);
  blit(cr, you, {0, 0, 105, 95, ""}, 269, 198);
  blit(cr, rival, {0, 0, 105, 95, ""}, 269, 326);
  // The frames are drawn after the faces so that their borders cover the faces' edges.
  blit(cr, panelImage, panel::faceFrameTop(t), 269, 198);
  blit(cr, panelImage, panel::faceFrameBottom(t), 269, 326);
  blit(cr, panelImage, panel::bigDigit(7), 320 - 9, 168);
}

// The closing frame: results under the falling curtain and the overlay; and
// a countdown frame over low and high water.
void closingAndCountdown(cairo_t* cr, const Image& panelImage, const Image& tile, int scene) {
  // The left screen shows results, built in layers: tiles, then the backdrop at 0.4 opacity, then
  // the overlay, then the labels and the HUD. The right screen repeats the layers, translated by
  // 640 and clipped to itself, with water at surface 412 in one well and 200 in the other.
  const int t = scene % 2 ? 480 : 0;
  const Rect overlay{0, t, 640, t + 480, ""};
  tiles(cr, tile);
  blit(cr, panelImage, panel::kRoundWon, 20 + 70, 150);
  blit(cr, panelImage, panel::kRoundLost, 380 + 65, 150);
  const Rect& b = panel::kBackdrop;
  // The bottom 161 rows of the backdrop are placed at the top of each well.
  for (int wellX : {20, 380}) blit(cr, panelImage, {b.x1, b.y2 - 161, b.x2, b.y2, ""}, wellX, 20, 0.4);
  blit(cr, panelImage, overlay, 0, 0);
  hud(cr, panelImage, scene);
  cairo_save(cr);
  cairo_translate(cr, 640, 0);
  cairo_rectangle(cr, 0, 0, 640, 480);
  cairo_clip(cr);
  tiles(cr, tile);
  flood(cr, panelImage, 20, 412);
  flood(cr, panelImage, 380, 200);
  for (int wellX : {20, 380}) blit(cr, panelImage, {b.x1, b.y1 + 300, b.x2, b.y2, ""}, wellX, 20, 0.4);
  blit(cr, panelImage, overlay, 0, 0);
  blit(cr, panelImage, panel::kCountdown[3], 20 + 80, 150, 0.9);
  blit(cr, panelImage, panel::kCountdown[0], 380 + 40, 150, 0.9);
  hud(cr, panelImage, scene);
  cairo_restore(cr);
}

}  // namespace

void writeMockups(const std::string& dir, const Image& atlasImage, const Image& crops, const Image& menuBg,
                  const Image& panelImage, int scene) {
  // The sheet is a 2×3 grid of 640×480 screens. The top row holds the main menu and the options,
  // the middle row the set-up and the match, and the bottom row the closing and countdown screens.
  Image sheet(1280, 1440);
  Ctx cr(sheet);
  // Main menu.
  cairo_save(cr);
  menuCommon(cr, menuBg, crops);
  const Rect rows[] = {crops::kOnePlayer, crops::kTwoPlayers, crops::kOptions, crops::kQuit};
  // Each row is centred horizontally, using integer division, and the rows are spaced 40 pixels
  // apart from y 150.
  for (int i = 0; i < 4; ++i) blit(cr, crops, rows[i], (640 - rows[i].width()) / 2, 150 + 40 * i);
  blit(cr, crops, crops::kCursor, 330, 196);
  cairo_restore(cr);
  // Options.
  cairo_save(cr);
  cairo_translate(cr, 640, 0);
  cairo_rectangle(cr, 0, 0, 640, 480);
  cairo_clip(cr);
  menuCommon(cr, menuBg, crops);
  blit(cr, crops, crops::kMusicLabel, 20, 195);
  blit(cr, crops, crops::kSoundLabel, 60, 245);
  blit(cr, crops, crops::kSliderTrack, 140, 190);
  blit(cr, crops, crops::kSliderTrack, 140, 240);
  // These two crops take the same strip at widths 81 and 63, so the two sliders show different
  // fill lengths.
  blit(cr, crops, {32, 183, 32 + 9 * 9, 203, ""}, 171, 196);
  blit(cr, crops, {32, 183, 32 + 9 * 7, 203, ""}, 171, 246);
  blit(cr, crops, crops::kSceneryLabel, 445, 154);
  blit(cr, crops, crops::thumbnail(scene), 416, 180);
  blit(cr, crops, crops::kArrowPrev, 370, 220);
  blit(cr, crops, crops::kArrowNext, 570, 220);
  blit(cr, crops, crops::kCaptions[1], 218, 310);
  blit(cr, crops, crops::kBack, 0, 449);
  cairo_restore(cr);
  // Game set-up.
  cairo_save(cr);
  cairo_translate(cr, 0, 480);
  cairo_rectangle(cr, 0, 0, 640, 480);
  cairo_clip(cr);
  menuCommon(cr, menuBg, crops);
  blit(cr, crops, crops::kSetupTitle, 200, 126);
  const int typeX[] = {54, 274, 446}, picX[] = {60, 250, 435};
  // The first entry is drawn at full opacity and one pixel higher; the rest are drawn at half
  // opacity. The groups below use the same pattern with entry 2, and the difficulties with entry
  // 0.
  for (int t = 0; t < 3; ++t) blit(cr, crops, crops::kGameTypeButtons[t], typeX[t], t == 0 ? 260 : 261, t == 0 ? 1 : 0.5);
  blit(cr, crops, crops::kGameTypePictures[0], picX[0], 160, 0.7);
  blit(cr, crops, crops::kGroupCaption1, 4, 300);
  blit(cr, crops, crops::kGroupCaption2, 0, 324);
  const int groupX[] = {380, 430, 480, 530};
  for (int k = 0; k < 4; ++k) blit(cr, crops, crops::kGroupButtons[k], groupX[k], k == 2 ? 327 : 328, k == 2 ? 1 : 0.5);
  blit(cr, crops, crops::kDifficultyLabel, 30, 360);
  const int diffX[] = {250, 350, 500};
  for (int d = 0; d < 3; ++d) blit(cr, crops, crops::kDifficultyButtons[d], diffX[d], d ? 361 : 360, d ? 0.5 : 1);
  blit(cr, crops, crops::kPlayA, 252, 423);
  blit(cr, crops, crops::kBack, 0, 449);
  cairo_restore(cr);
  // Match.
  cairo_save(cr);
  cairo_translate(cr, 640, 480);
  cairo_rectangle(cr, 0, 0, 640, 480);
  cairo_clip(cr);
  Image tile = makeTile(scene);
  tiles(cr, tile);
  int t = scene % 2 ? 480 : 0;
  blit(cr, panelImage, {0, t, 640, t + 480, ""}, 0, 0);
  hud(cr, panelImage, scene);
  // Left: groups with black drops; right: the water game.
  Rng rng(5);
  for (int col = 0; col < 6; ++col)
    for (int row = 10; row > 4 + rng.below(4); --row) {
      int c = rng.below(6);
      frame(cr, atlasImage, c == 5 ? 136 : atlas::kKind3First[c], 20 + col * 40 - 1, 23 + row * 38);
    }
  frame(cr, atlasImage, atlas::kKind3First[2], 20 + 80 - 1, 23 + 2 * 38);
  frame(cr, atlasImage, atlas::kKind3First[2], 20 + 80 - 1, 23 + 1 * 38);
  frame(cr, atlasImage, 160, 20 + 200 - 1, 23 + 6 * 38);
  // The grid has 4 rows and 6 columns. 9 marks an empty cell. 5 is drawn in colour 3 but is still
  // compared as 5, so it never links with a neighbouring 3.
  const int water[4][6] = {{5, 5, 9, 9, 9, 9}, {0, 5, 9, 9, 2, 9}, {0, 0, 1, 3, 2, 2}, {4, 0, 1, 1, 1, 2}};
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 6; ++col) {
      int v = water[row][col];
      if (v == 9) continue;
      int c = v == 5 ? 3 : v;
      bool bubble = (row + col) % 3 == 0;
      int up = row > 0 && water[row - 1][col] == v, down = row < 3 && water[row + 1][col] == v;
      int left = col > 0 && water[row][col - 1] == v, right = col < 5 && water[row][col + 1] == v;
      static const int kShape[16] = {0, 2, 1, 5, 4, 8, 11, 12, 3, 9, 10, 14, 6, 13, 15, 7};
      // Neighbours that match set the bits up 8, down 4, right 2 and left 1, and kShape turns
      // those bits into a link index. For example, row 1, column 0 (value 0) matches only the cell
      // below it. That gives bits 4, and kShape[4] is 4.
      int link = kShape[(up << 3) | (down << 2) | (right << 1) | left];
      int f = bubble ? atlas::kKind5First[c] : atlas::kind4Frame(c, link);
      // Row 0 lands at y 23 + 7×38 − 60 = 229.
      frame(cr, atlasImage, f, 380 + col * 40 - 1, 23 + (row + 7) * 38 - 60);
    }
  flood(cr, panelImage, 380, 330);
  frame(cr, atlasImage, atlas::kKind3First[0], 270, 101);
  frame(cr, atlasImage, atlas::kKind3First[3], 270, 63);
  frame(cr, atlasImage, atlas::kind4Frame(1, 0), 330, 101);
  frame(cr, atlasImage, atlas::kKind5First[4], 330, 63);
  int x = 242;
  // The digits are drawn right to left from x 242, with 0 rightmost, so they read 1250 on screen.
  for (int d : {0, 5, 2, 1}) {
    blit(cr, panelImage, panel::bigDigit(d), x, 445);
    x -= panel::bigDigit(d).width();
  }
  blit(cr, panelImage, panel::bigDigit(0), 600, 445);
  blit(cr, panelImage, panel::kWinStar, 270, 266);
  blit(cr, panelImage, panel::kChain2, 60, 150, 0.9);
  blit(cr, panelImage, panel::kCountdown[2], 460, 150, 0.8);
  cairo_restore(cr);
  cairo_save(cr);
  // The bottom row of the sheet holds the closing screen and the countdown screen.
  cairo_translate(cr, 0, 960);
  closingAndCountdown(cr, panelImage, tile, scene);
  cairo_restore(cr);
  writePng(sheet, dir + "/screens" + std::to_string(scene + 1) + ".png");
}

}  // namespace gfx
