/*
 * Runs the main menu. enter resets the slide and the focus. Each frame slides the buttons in,
 * draws them and takes a choice from the mouse, the keys and pads, or the replay hint. open slides
 * the buttons out, runs the chosen screen or dispatches a match or replay, and then backFromScreen
 * resets the pulses and forgets held input. The stage's slideX is shared throughout: keys and the
 * mouse act only while it is 0, with the buttons fully in.
 */
#include "app/MainMenu.h"

#include "app/ControlsSheet.h"
#include "app/MenuChoice.h"
#include "app/MenuItem.h"
#include "app/MenuSounds.h"
#include "app/ReplayFolder.h"
#include "engine/KControls.h"
#include "engine/KScreen.h"
#include "engine/KSystem.h"

namespace {

// Where the replay hint sits, for the focus.
constexpr int32_t kReplayHintX = 12, kReplayHintY = 463, kReplayHintW = 240, kReplayHintH = 16;

}  // namespace

// The keys and pads over the main menu's buttons, down the screen and then
// the replay hint: a choice, or kChoiceNone.
int MainMenu::keyedChoice(MenuMove move) {
  // kOrder lists the rows in screen order. Its entries 0 to 3 hold choices equal to their row
  // numbers, and the replay hint, last, is reachable only while count is 5.
  constexpr int kOrder[] = {kChoiceOnePlayer, kChoiceTwoPlayers, kChoiceOptions, kChoiceQuit, kChoiceReplays};
  const int count = stage_.replayHint ? 5 : 4;
  int place = 0;
  while (place < count && kOrder[place] != focus_) ++place;
  // A focus that is not among the first count entries, such as the replay hint after its recording
  // is gone, restarts at the first button.
  if (place == count) place = 0;
  switch (move) {
    case MenuMove::up:
    case MenuMove::down: stepFocus(place, count, move == MenuMove::up ? -1 : 1); break;
    case MenuMove::choose: return kOrder[place];
    case MenuMove::back:
      // Nothing to go back to: the focus goes to Quit.
      if (kOrder[place] != kChoiceQuit) playRolloverSound();
      // kOrder[3] is Quit, so this index puts the focus on Quit.
      place = kChoiceQuit;
      break;
    default: break;
  }
  focus_ = kOrder[place];
  return kChoiceNone;
}

void MainMenu::drawFocus() const {
  if (focus_ == kChoiceReplays) {
    // The frame extends four pixels upward, covering the same area that the mouse test in buttons
    // uses.
    controlsSheet().drawFocusFrame(kReplayHintX, kReplayHintY - 4, kReplayHintW, kReplayHintH + 4);
    return;
  }
  // Choice codes 0 to 3 equal row numbers 0 to 3, so focus_ indexes the item table directly.
  const MenuItem& item = stage_.items[focus_];
  controlsSheet().drawFocusFrame(item.dx, item.dy, item.width(), item.height());
}

int MainMenu::buttons() {
  // The pointer is shifted by 8 and 10 pixels for the screen's offset before any hit test.
  const int mouseX = KControls::GetMouseX() - 8, mouseY = KControls::GetMouseY() - 10;
  const bool down = KControls::IsMouseButtonDown();
  const int32_t slideX = stage_.slideX;
  // Keys and pads count only once the buttons are fully in. A mouse press below, and then the
  // replay hint, overwrite the keyed result, and a pressed row's number is its choice code.
  int result = slideX == 0 ? keyedChoice(menuNavigator().poll()) : kChoiceNone;
  for (int row = kRowOnePlayer; row <= kRowQuit; ++row) {
    MenuItem& item = stage_.items[row];
    // dx is re-centred each frame because rows 0 to 3 carry dx 0 in the table; the slide is added
    // only when drawing.
    item.dx = centredX(item);
    if (slideX != 0) continue;
    const bool hovered = isOver(item, mouseX, mouseY);
    pulse(item, hovered || row == focus_);
    if (hovered && down) result = row;
  }
  // The replay hint opens the replays screen.
  if (slideX == 0 && stage_.replayHint && down && mouseX >= kReplayHintX && mouseX <= kReplayHintX + kReplayHintW &&
      mouseY >= kReplayHintY - 4 && mouseY <= kReplayHintY + kReplayHintH)
    result = kChoiceReplays;
  if (stage_.sprites)
    for (int row = kRowOnePlayer; row <= kRowQuit; ++row)
      drawPulsing(*stage_.sprites, stage_.items[row], stage_.items[row].dx + slideX, stage_.items[row].dy);
  if (slideX == 0) drawFocus();
  return result;
}

void MainMenu::slideOut() {
  playScrollSound();
  stage_.hideBack();
  // Example: starting at slideX 0 and moving 20 a frame, the buttons reach 640 after 32 drawn
  // frames.
  stage_.slideVel = 20;
  do {
    stage_.drawBackground();
    stage_.drawTitle();
    stage_.slideX += stage_.slideVel;
    buttons();
    KScreen::Flip(true);
  } while (stage_.slideX < 640);
  stage_.slideVel = -20;
  // Set to 639 rather than 640 so the next frames slide back in at -20 without the scroll sound
  // that frame plays at exactly 640. After 32 steps slideX passes below 0, and frame clamps it.
  stage_.slideX = 639;
}

void MainMenu::enter() {
  loadMenuSounds();
  stage_.year = GetCurrentYear();
  stage_.replayHint = !newestReplay().empty();
  KControls::HideMouseCursor();
  // The buttons wait off the right edge at 640. frame starts moving them only once titleDrop is 0
  // or less.
  stage_.slideX = 640;
  stage_.slideVel = -20;
  stage_.titleDrop = 200;
  stage_.hideBack();
  focus_ = kChoiceOnePlayer;
  menuNavigator().forget();
  KGraphic::SetTextureFiltering(true);
}

int MainMenu::frame() {
  stage_.loadPictures();
  KGraphic::ResetView();
  if (stage_.titleDrop <= 0) {
    if (stage_.slideX == 640) playScrollSound();
    stage_.slideX += stage_.slideVel;
  }
  // Clamped so that a step past 0 settles at 0 and the slide stops.
  if (stage_.slideX <= 0) {
    stage_.slideX = 0;
    stage_.slideVel = 0;
  }
  stage_.drawBackground();
  if (!stage_.sprites) return kChoiceNone;
  stage_.drawTitle();
  return buttons();
}

// Back from a screen: the pulses start again and what was held there is not
// a move here. A match or the replays screen may have added or deleted the
// recording the hint stands for; the options cannot.
void MainMenu::backFromScreen(bool recordingsChanged) {
  if (recordingsChanged) stage_.replayHint = !newestReplay().empty();
  resetPulses(stage_.items);
  menuNavigator().forget();
}

void MainMenu::open(int choice) {
  switch (choice) {
    case kChoiceOnePlayer:
    case kChoiceTwoPlayers:
      playRolloverSound();
      slideOut();
      if (setup_.run())
        dispatchMenuChoice(stage_, choice == kChoiceOnePlayer ? kDispatchOnePlayer : kDispatchTwoPlayers);
      break;
    case kChoiceOptions:
      playRolloverSound();
      slideOut();
      options_.run();
      break;
    // The replays screen opens without the buttons sliding out.
    case kChoiceReplays:
      dispatchMenuChoice(stage_, kDispatchReplays);
      break;
    // kChoiceNone and kChoiceQuit open nothing and skip backFromScreen; run ends the menu on Quit.
    default:
      return;
  }
  // Only the options screen leaves the recordings as they were.
  backFromScreen(choice != kChoiceOptions);
}

void MainMenu::leave() {
  online_.release();
  releaseMenuSounds();
  stage_.freePictures();
  KControls::ShowMouseCursor();
}

void MainMenu::run() {
  enter();
  for (;;) {
    const int choice = frame();
    if (stage_.sprites) {
      open(choice);
      if (online_.chosen(stage_.slideX == 0)) {
        online_.open(stage_);
        resetPulses(stage_.items);
      }
      stage_.drawCursor();
    }
    // R: the last match again.
    if (stage_.slideX == 0 && KControls::IsKeyDown(kKeyR)) {
      KControls::WaitKeyUp(kKeyR);
      dispatchMenuChoice(stage_, kDispatchLastReplay);
      resetPulses(stage_.items);
      menuNavigator().forget();
    }
    KScreen::Flip(true);
    KGraphic::SetTextureFiltering(true);
    // Checked after Flip, so the frame in which Quit was chosen is still shown.
    if (choice == kChoiceQuit || KScreen::IsQuitRequested()) break;
  }
  leave();
}
