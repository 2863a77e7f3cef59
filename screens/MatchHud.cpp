/*
 * Draws the match HUD by copying rectangles of panelPicture, and whole face and tile pictures, to
 * fixed screen spots. Numbers come from a strip of big digits: the layout functions turn a value
 * into digits with left edges, and blitDigit copies each one at a given y. The parity of the scene
 * index picks the panel row used for the overlay and the face frames.
 */
#include "screens/MatchHud.h"

#include <string>

#include "match/MatchState.h"
#include "screens/MatchPictures.h"
#include "tools/gfxgen/Rects.h"

namespace {

struct BigDigit {
  float x1, x2;
};
// Left and right x of digits 0 to 9 in the strip; their difference is both the copied width and
// the advance, e.g. 19 for 0.
constexpr BigDigit kBigDigits[10] = {{749, 768}, {771, 786}, {789, 805}, {810, 828}, {831, 848},
                                     {851, 870}, {872, 891}, {892, 911}, {913, 932}, {935, 954}};
constexpr float kDigitTop = 803.0f;
constexpr float kDigitBottom = 829.0f;
constexpr int32_t kLevelNumberY = 168;

int32_t advance(int digit) { return static_cast<int32_t>(kBigDigits[digit].x2 - kBigDigits[digit].x1); }

void blitDigit(const PlacedDigit& d, int32_t y) {
  const BigDigit& b = kBigDigits[d.digit];
  panelPicture->BlitAlpha(b.x1, kDigitTop, b.x2, kDigitBottom, static_cast<int16_t>(d.x), static_cast<int16_t>(y),
                          false, false);
}

void blitPanel(float x1, float y1, float x2, float y2, int32_t x, int32_t y) {
  panelPicture->BlitAlpha(x1, y1, x2, y2, static_cast<int16_t>(x), static_cast<int16_t>(y), false, false);
}

void blitWhole(KGraphic* picture, int32_t x, int32_t y) {
  if (!picture) return;
  picture->Blit(0, 0, picture->GetWidth(), picture->GetHeight(), static_cast<int16_t>(x), static_cast<int16_t>(y),
                false, false);
}

void drawStars(const float* fade, float spin, int32_t wins, int32_t y) {
  // Star i reads fade slot i + 1 and sits at x 270 + 27 * i; at most kSlots - 1 stars show.
  for (int32_t i = 0; i < wins && i + 1 < WinStars::kSlots; ++i) {
    const float f = fade[i + 1];
    const gfx::Rect& star = gfx::panel::kWinStar;
    // (1 - f) * 8 + 1 runs from 9 at fade 0 to 1 at fade 1, and f goes where drawBackdrops passes
    // its alpha.
    panelPicture->BlitEx(static_cast<float>(star.x1), static_cast<float>(star.y1), static_cast<float>(star.x2),
                         static_cast<float>(star.y2), static_cast<int16_t>(270 + 27 * i), static_cast<int16_t>(y),
                         spin, (1.0f - f) * 8.0f + 1.0f, f, false, false);
  }
}

}  // namespace

std::vector<PlacedDigit> levelNumberLayout(int32_t level) {
  const std::string text = std::to_string(level);
  int32_t width = 0;
  // Level 12: widths 15 and 16 make 31, so x starts at 320 - 15 = 305, placing 1 at 305 and 2 at
  // 320; a minus sign is skipped.
  for (char c : text)
    if (c >= '0' && c <= '9') width += advance(c - '0');
  int32_t x = 320 - width / 2;
  std::vector<PlacedDigit> placed;
  for (char c : text) {
    if (c < '0' || c > '9') continue;
    placed.push_back({c - '0', x});
    x += advance(c - '0');
  }
  return placed;
}

std::vector<PlacedDigit> numberLayout(int32_t value, int32_t x) {
  const std::string text = std::to_string(value);
  std::vector<PlacedDigit> placed;
  for (auto c = text.rbegin(); c != text.rend(); ++c) {
    // Stops at the first non-digit, so a negative's sign is never placed; each step moves left by
    // the width of the digit just placed, so 12 at x 100 puts 2 at 100 and 1 at 84.
    if (*c < '0' || *c > '9') break;
    placed.push_back({*c - '0', x});
    x -= advance(*c - '0');
  }
  return placed;
}

int32_t sceneRow(int32_t sceneIndex) { return sceneIndex % 2 == 0 ? 0 : 480; }

void drawHudLabels() {
  blitPanel(657, 772, 763, 797, 19, 445);
  blitPanel(778, 772, 888, 797, 380, 445);
  blitPanel(981, 774, 1016, 794, 308, 300);
  blitPanel(903, 772, 969, 797, 289, 37);
  blitPanel(654, 803, 738, 829, 279, 150);
}

void drawFaces(int32_t sceneIndex) {
  blitWhole(leftFace.get(), 269, 198);
  blitWhole(rightFace.get(), 269, 326);
  const float t = static_cast<float>(sceneRow(sceneIndex));
  blitPanel(269, t + 197, 374, t + 292, 269, 198);
  blitPanel(269, t + 325, 374, t + 420, 269, 326);
}

void drawWinStars(const MatchState& match) {
  // Filtering is on only for the scaled, spun stars.
  KGraphic::SetTextureFiltering(true);
  drawStars(match.stars.fade[0], match.stars.spin, match.left.roundWins, 266);
  drawStars(match.stars.fade[1], match.stars.spin, match.right.roundWins, 394);
  KGraphic::SetTextureFiltering(false);
}

void drawLevelNumber(int32_t levelNumber) {
  for (const PlacedDigit& d : levelNumberLayout(levelNumber)) blitDigit(d, kLevelNumberY);
}

void drawNumber(int32_t value, int32_t x, int32_t y) {
  for (const PlacedDigit& d : numberLayout(value, x)) blitDigit(d, y);
}

void drawOverlay(int32_t sceneIndex, float height) {
  const float t = static_cast<float>(sceneRow(sceneIndex));
  panelPicture->BlitAlpha(0, t, 640, t + height, 0, 0, false, false);
}

void drawTiles() {
  const int32_t tw = static_cast<int32_t>(tilePicture->GetWidth());
  const int32_t th = static_cast<int32_t>(tilePicture->GetHeight());
  // A zero-sized tile would make the steps below zero and the loops endless.
  if (tw <= 0 || th <= 0) return;
  for (int32_t y = 0; y < 480; y += th)
    for (int32_t x = 0; x < 640; x += tw)
      tilePicture->Blit(0, 0, static_cast<float>(tw), static_cast<float>(th), static_cast<int16_t>(x),
                        static_cast<int16_t>(y), false, false);
}

// The backdrop from `top` down to its foot, over each well.
void drawBackdrops(float top, float alpha) {
  const gfx::Rect& b = gfx::panel::kBackdrop;
  for (const int16_t x : {20, 380})
    panelPicture->BlitEx(static_cast<float>(b.x1), top, static_cast<float>(b.x2), static_cast<float>(b.y2), x, 20,
                         0.0f, 1.0f, alpha, false, false);
}
