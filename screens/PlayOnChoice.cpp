/*
 * Runs the play-on panel as a small row menu: read() turns navigator moves and mouse clicks into
 * focus, side and level changes or a final answer, and draw() lays out the rows with the same
 * geometry rowAt() hit-tests. The level row exists only while needsLevel_ holds for the chosen
 * side, so focus skipping, row positions and panel height are all worked out from shown() on each
 * call.
 */
#include "screens/PlayOnChoice.h"

#include <algorithm>
#include <string>
#include <utility>

#include "app/ControlsSheet.h"
#include "app/MenuNavigation.h"
#include "cpu/Opponents.h"
#include "engine/KControls.h"

namespace {

// The panel, in the middle of the screen over the wells and the HUD.
constexpr int kPanelX = 170, kPanelW = 300;
constexpr int kPanelY = 150;
constexpr int kTitleY = kPanelY + 8;
constexpr int kFirstRowY = kPanelY + 44;
constexpr int kRowStep = 34;
constexpr int kRowH = 24;
constexpr int kRowX = kPanelX + 20, kRowW = kPanelW - 40;
constexpr int kCentreX = kPanelX + kPanelW / 2;
// The two sides' words in the side row, and the level row's arrows.
constexpr int kSideX[2] = {kCentreX - 64, kCentreX + 64};
constexpr int kSideW = 110;
constexpr int kArrowW = 30;

std::string levelText(int32_t level) {
  return "Computer: " + (isMasterOpponent(level) ? std::string("Master") : std::to_string(level));
}

}  // namespace

PlayOnChoice::PlayOnChoice(NeedsLevel needsLevel, int32_t level)
    : needsLevel_(std::move(needsLevel)), level_(std::clamp<int32_t>(level, 1, kLastOpponent)) {
  menuNavigator().forget();
}

void PlayOnChoice::change(int row, int step) {
  if (row == kSide) side_ = 1 - side_;
  // Adding kLastOpponent keeps the sum non-negative, so level 1 stepping -1 wraps to kLastOpponent
  // and kLastOpponent stepping 1 wraps to 1.
  if (row == kLevel) level_ = (level_ - 1 + step + kLastOpponent) % kLastOpponent + 1;
}

void PlayOnChoice::moveFocus(int step) {
  stepFocus(focus_, kRows, step);
  // Only the level row can be hidden, so one more step the same way skips it.
  if (!shown(focus_)) focus_ = (focus_ + step + kRows) % kRows;
}

PlayOnChoice::Answer PlayOnChoice::read() {
  switch (menuNavigator().poll()) {
    case MenuMove::up: moveFocus(-1); break;
    case MenuMove::down: moveFocus(1); break;
    case MenuMove::left: change(focus_, -1); break;
    case MenuMove::right: change(focus_, 1); break;
    case MenuMove::choose: return focus_ == kBack ? Answer::back : Answer::play;
    case MenuMove::back: return Answer::back;
    case MenuMove::none: break;
  }
  // Changing side can hide the level row while it has focus.
  if (!shown(focus_)) focus_ = kSide;
  // A click made while the panel is up acts where the button goes up.
  const bool down = KControls::IsMouseButtonDown();
  // wasDown_ starts true, so a press held from before the panel opened never becomes a click.
  if (down && !wasDown_) pressed_ = true;
  const bool clicked = pressed_ && wasDown_ && !down;
  wasDown_ = down;
  if (!clicked) return Answer::none;
  pressed_ = false;
  int part = 0;
  const int row = rowAt(KControls::GetMouseX(), KControls::GetMouseY(), part);
  if (row < 0) return Answer::none;
  focus_ = row;
  if (row == kSide) side_ = part;
  // A click between the arrows only moves focus.
  if (row == kLevel && part != 0) change(kLevel, part);
  if (row == kPlay) return Answer::play;
  if (row == kBack) return Answer::back;
  return Answer::none;
}

int PlayOnChoice::rowAt(int x, int y, int& part) const {
  int rowY = kFirstRowY;
  for (int row = 0; row < kRows; ++row) {
    if (!shown(row)) continue;
    if (x >= kRowX && x < kRowX + kRowW && y >= rowY && y < rowY + kRowH) {
      // With kRowX 190 and kRowW 260, a level-row x below 220 gives -1 and one from 420 gives 1; a
      // side-row x from 320 picks the right side.
      part = row == kSide ? (x >= kCentreX ? 1 : 0) : row == kLevel ? (x < kRowX + kArrowW ? -1 : x >= kRowX + kRowW - kArrowW ? 1 : 0) : 0;
      return row;
    }
    // Hidden rows take no space, the same as in draw.
    rowY += kRowStep;
  }
  return -1;
}

void PlayOnChoice::draw(ControlsSheet& art) const {
  int rows = 0;
  for (int row = 0; row < kRows; ++row) rows += shown(row);
  // 44 for the title, 34 per shown row and 6 below: 186 with four rows, 152 with three.
  const int panelH = kFirstRowY - kPanelY + rows * kRowStep + 6;
  art.fill(kPanelX, kPanelY, kPanelW, panelH, 0.02f, 0.06f, 0.14f, 0.9f);
  art.fill(kPanelX, kPanelY, kPanelW, 2, 1.0f, 0.75f, 0.2f, 1.0f);
  art.drawText("Play from here", kCentreX, kTitleY);
  int rowY = kFirstRowY;
  for (int row = 0; row < kRows; ++row) {
    if (!shown(row)) continue;
    switch (row) {
      case kSide:
        art.fill(kSideX[side_] - kSideW / 2, rowY, kSideW, kRowH, 1.0f, 0.75f, 0.2f, 0.35f);
        art.drawText("Left side", kSideX[0], rowY);
        art.drawText("Right side", kSideX[1], rowY);
        break;
      case kLevel:
        art.drawText("<", kRowX + kArrowW / 2, rowY);
        art.drawText(levelText(level_), kCentreX, rowY);
        art.drawText(">", kRowX + kRowW - kArrowW / 2, rowY);
        break;
      case kPlay: art.drawText("Play", kCentreX, rowY); break;
      case kBack: art.drawText("Back", kCentreX, rowY); break;
    }
    if (row == focus_) art.drawFocusFrame(kRowX, rowY, kRowW, kRowH);
    rowY += kRowStep;
  }
}
