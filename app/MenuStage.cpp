/*
 * Draws the menu's shared scenery from two pictures: the background and a sprite sheet whose crops
 * give the title halves, labels, digits, cursor and back button. Pictures load only when missing
 * and are freed for a match, and each sprite draw is skipped while the sheet is absent. drawTitle
 * and backButton also advance their own animation state, so each is meant to run once a frame.
 */
#include "app/MenuStage.h"

#include <cmath>
#include <string>

#include "app/ControlsSheet.h"
#include "app/MenuItem.h"
#include "app/MenuSounds.h"
#include "engine/KControls.h"
#include "engine/KSystem.h"
#include "screens/ArtBlit.h"

namespace {

constexpr int32_t kHintLeft = 12;
constexpr int32_t kBackWidth = 96;

std::unique_ptr<KGraphic> loadPicture(const char* name) {
  auto picture = std::make_unique<KGraphic>();
  picture->LoadPicture(MakeFullPath(name), true, false, true);
  return picture;
}

float advancePhase(float phase, float step) {
  phase += step;
  // Wraps back to 0 once past 6.28, so the phase stays bounded.
  return phase > 6.28f ? 0.0f : phase;
}

}  // namespace

void MenuStage::loadPictures() {
  if (!background) background = loadPicture("data\\gfx\\mainscreen.tga");
  if (!sprites) sprites = loadPicture("data\\gfx\\crops.tga");
  controlsSheet().load();
}

void MenuStage::freePictures() {
  background.reset();
  sprites.reset();
  controlsSheet().free();
}

void MenuStage::drawBackground() const {
  if (background) background->Blit(0, 0, 640, 480, 0, 0, false, false);
}

std::vector<YearDigit> yearDigits(int32_t year) {
  std::vector<YearDigit> digits;
  // Digits start at x 570, and each one moves the next right by its crop's width; any non-digit,
  // such as a minus sign, is skipped.
  int32_t x = 570;
  for (char c : std::to_string(year)) {
    if (c < '0' || c > '9') continue;
    const gfx::Rect d = gfx::crops::smallDigit(c - '0');
    digits.push_back({d.x1, d.x2, x});
    x += d.x2 - d.x1;
  }
  return digits;
}

void MenuStage::drawTitle() {
  titlePhaseA = advancePhase(titlePhaseA, 0.051f);
  titlePhaseB = advancePhase(titlePhaseB, 0.048f);
  // The drop shrinks by 10 a frame and stops at 0: from 200 the title lands in 20 frames.
  titleDrop = titleDrop - 10 < 0 ? 0 : titleDrop - 10;
  if (!sprites) return;
  auto drawHalf = [this](const gfx::Rect& half, int16_t x, float phase) {
    // Once the drop is 0, y swings between 15 and 55 as |40 sin| runs from 40 to 0.
    const float y = 55.0f - std::fabs(40.0f * std::sin(phase)) - static_cast<float>(titleDrop);
    blitAlpha(*sprites, half, x, static_cast<int>(y));
  };
  drawHalf(gfx::crops::kTitleLeft, 30, titlePhaseA);
  drawHalf(gfx::crops::kTitleRight, 300, titlePhaseB);
  blitAlpha(*sprites, gfx::crops::kCornerLabel, 500, 465);
  // The hint shares the bottom-left corner with Back: only while Back is away.
  if (replayHint && backX <= kHintLeft - kBackWidth) blitAlpha(*sprites, gfx::crops::kReplayHint, kHintLeft, 463);
  for (const YearDigit& d : yearDigits(year))
    sprites->BlitAlpha(static_cast<float>(d.x1), gfx::crops::kSmallDigitTop, static_cast<float>(d.x2),
                       gfx::crops::kSmallDigitBottom, static_cast<int16_t>(d.x), 463, false, false);
}

void MenuStage::drawCursor() const {
  if (!sprites) return;
  const int x = KControls::GetMouseX() - 8, y = KControls::GetMouseY() - 14;
  blitAlpha(*sprites, gfx::crops::kCursor, x, y);
}

bool MenuStage::backButton() {
  backX += backVel;
  // At -100 the button is hidden: it stops moving, is not drawn and cannot be clicked.
  if (backX <= -100) {
    backX = -100;
    backVel = 0;
    return false;
  }
  if (backX >= 0) {
    backX = 0;
    backVel = 0;
  }
  MenuItem& item = items[kRowBack];
  // Uses the same offset as drawCursor, so the hover test matches where the cursor is drawn.
  const int mouseX = KControls::GetMouseX() - 8, mouseY = KControls::GetMouseY() - 14;
  const bool hovered = isOver(item, mouseX, mouseY);
  pulse(item, hovered);
  // A click counts only once the button has stopped sliding, and on that frame the button is not
  // drawn.
  if (hovered && KControls::IsMouseButtonDown() && backVel == 0) {
    playRolloverSound();
    return true;
  }
  if (backVel != 0) item.phase = 0.0f;
  if (sprites) drawPulsing(*sprites, item, backX, item.dy);
  return false;
}

void MenuStage::showBack() {
  backX = 0;
  backVel = 0;
}

void MenuStage::hideBack() {
  // The button starts hidden and then slides in at 5 a frame, reaching 0 after 20 calls of
  // backButton.
  backX = -100;
  backVel = 5;
}
