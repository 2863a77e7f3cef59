/*
 * Runs the options screen one frame at a time: it slides in from the right, draws the music and
 * sound sliders with their step buttons, a fading scenery caption, the scenery chooser and two
 * buttons, then reads the mouse, keys and pads, and slides out after Back. Each mouse control
 * keeps its own latch in OptionsState, which holds the button's state at its last call, so a press
 * or release counts once instead of on every frame it is held. Volume changes go into prefs at
 * once and into KSample's master volumes at 7 per level. Scenery stays in 0..6, with 6 shown as
 * the random choice. frame needs enter to have run first, and run calls both in that order.
 */
#include "app/OptionsScreen.h"

#include "app/ControlsScreen.h"
#include "app/ControlsSheet.h"
#include "app/MenuItem.h"
#include "app/MenuNavigation.h"
#include "app/MenuSounds.h"
#include "app/SettingsFiles.h"
#include "engine/KControls.h"
#include "engine/KSample.h"
#include "engine/KScreen.h"
#include "screens/ArtBlit.h"
#include "settings/Prefs.h"

namespace {

// A screen rectangle whose edges count as inside: for the music slider, contains(298, 216) is
// true.
struct Rect {
  int32_t x1, y1, x2, y2;
  bool contains(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

// A small arrow beside a slider. A click adds delta to the level it points at, which can leave
// 0..14 until the slider's clamp brings it back.
struct StepButton {
  Rect area;
  int32_t* level;  // the working music or sound level
  int32_t delta;
};

constexpr Rect kMusicSlider = {171, 194, 298, 216};
constexpr Rect kSoundSlider = {171, 244, 298, 266};
// Levels run 0..14, so the widest bar, 14 x 9 pixels, stays within the 127 pixels that sliderLevel
// reads.
constexpr int32_t kMaxLevel = 14;

// The scenery captions, in turn, and where each stands.
constexpr int32_t kCaptionX[3] = {170, 218, 219};

// What the focus stops at, top to bottom, and where each sits.
enum OptionsFocus { kFocusMusic, kFocusSound, kFocusScenery, kFocusControls, kFocusDialog, kFocusBack, kFocusCount };
// One box for each OptionsFocus value, in its order. drawFocus frames them, and buttons() tests
// the controls and dialog boxes against the pointer. They ignore slideX, so both are used only
// while the screen is still.
constexpr Rect kFocusBoxes[kFocusCount] = {
    {18, 191, 331, 226}, {18, 241, 331, 276}, {412, 150, 568, 282},
    {130, 400, 280, 428}, {300, 400, 560, 428}, {0, 449, 96, 474}};
constexpr int kControlsX = 130, kDialogX = 300, kButtonsY = 400;

void blitSprite(const MenuStage& stage, const gfx::Rect& r, int32_t x, int32_t y) {
  blitAlpha(*stage.sprites, r, x, y);
}

// Keeps a level in 0..kMaxLevel: -1 gives 0, and 15 gives 14.
int32_t clampLevel(int32_t level) { return level <= 0 ? 0 : level >= kMaxLevel ? kMaxLevel : level; }

// Clamps the level, lets a press on its slider set it, and draws its bar.
int32_t sliderControl(const MenuStage& stage, int32_t level, const Rect& slider, int rawMouseX, int mouseX, int mouseY, bool down,
                      int16_t barY) {
  // Clamping first also undoes a step button that pushed the level past an end.
  level = clampLevel(level);
  if (slider.contains(mouseX, mouseY) && down) level = sliderLevel(rawMouseX);
  const gfx::Rect& bar = gfx::crops::kLevelBar;  // 9 pixels a level
  if (stage.sprites)
    stage.sprites->Blit(static_cast<float>(bar.x1), static_cast<float>(bar.y1), static_cast<float>(bar.x1 + 9 * level),
                        static_cast<float>(bar.y2), 171, barY, false, false);
  return level;
}

}  // namespace

// The pointer x is moved 2 left and measured from the track's start at 171, clamped to 0..127,
// then cut into 9-pixel steps: mouseX 200 gives offset 27 and level 3, and any x past 300 gives
// 127 / 9 = 14.
int32_t sliderLevel(int mouseX) {
  int offset = mouseX - 2 - 171;
  offset = offset < 0 ? 0 : offset > 127 ? 127 : offset;
  return offset / 9;
}

void OptionsScreen::volumeControls() {
  // Nothing reacts while the screen slides, so a press during the slide changes no level.
  if (stage_.slideX != 0) return;
  int rawX = KControls::GetMouseX();
  int mouseX = rawX - 2, mouseY = KControls::GetMouseY() - 14;
  bool down = KControls::IsMouseButtonDown();
  int32_t m = prefs.musicLevel, e = prefs.sfxLevel;
  // The step buttons write through pointers into m and e, the working copies, so the clamp and the
  // write-back below see their change.
  const StepButton steps[4] = {
      {{145, 193, 168, 214}, &m, -1},
      {{300, 191, 322, 215}, &m, +1},
      {{145, 242, 167, 264}, &e, -1},
      {{299, 241, 322, 265}, &e, +1},
  };
  // A click counts when the button comes up over the step button.
  for (const StepButton& b : steps)
    if (b.area.contains(mouseX, mouseY) && !down && state_.stepLatch) *b.level += b.delta;
  // Set after the loop, the latch carries this frame's button to the next call, so a release
  // counts once and only after a press that an earlier call saw.
  state_.stepLatch = down;
  m = sliderControl(stage_, m, kMusicSlider, rawX, mouseX, mouseY, down, 196);
  e = sliderControl(stage_, e, kSoundSlider, rawX, mouseX, mouseY, down, 246);
  prefs.musicLevel = m;
  prefs.sfxLevel = e;
  // The master volume is 7 per level, so level 14 gives 98.
  KSample::SetMasterVolumes(7 * m, 7 * e);
}

void OptionsScreen::drawCaptions() {
  // Alpha climbs by captionStep to 1, turns back, and on reaching 0 turns again and moves to the
  // next of the three captions. At 0.005 a frame, each way takes about 200 frames. The state moves
  // even when there are no sprites to draw.
  state_.captionAlpha += state_.captionStep;
  if (state_.captionAlpha >= 1.0f || state_.captionAlpha <= 0.0f) state_.captionStep = -state_.captionStep;
  if (state_.captionAlpha <= 0.0f) state_.captionIndex = (state_.captionIndex + 1) % 3;
  if (!stage_.sprites) return;
  blitFaded(*stage_.sprites, gfx::crops::kCaptions[state_.captionIndex], stage_.slideX + kCaptionX[state_.captionIndex], 310,
            state_.captionAlpha);
}

void OptionsScreen::sceneryArrows() {
  int mouseX = KControls::GetMouseX() - 8, mouseY = KControls::GetMouseY() - 4;
  bool down = KControls::IsMouseButtonDown();
  for (int row : {kRowPreviousScenery, kRowNextScenery}) {
    MenuItem& item = stage_.items[row];
    bool hovered = isOver(item, mouseX, mouseY);
    pulse(item, hovered);
    if (hovered && !down && state_.arrowLatch) {
      playRolloverSound();
      prefs.scenery += row == kRowPreviousScenery ? -1 : 1;
      // The wrap expects scenery to be in 0..6 already: 6 + 1 becomes 0, and 0 - 1 becomes 6, the
      // random choice.
      if (prefs.scenery == 7) prefs.scenery = 0;
      if (prefs.scenery == -1) prefs.scenery = 6;
    }
  }
  // One latch serves both arrows, and it is set only after both have been read.
  state_.arrowLatch = down;
  // While the back button moves, both arrows stop pulsing.
  if (stage_.backVel != 0) stage_.items[kRowPreviousScenery].phase = stage_.items[kRowNextScenery].phase = 0.0f;
  if (!stage_.sprites) return;
  for (int row : {kRowPreviousScenery, kRowNextScenery})
    drawPulsing(*stage_.sprites, stage_.items[row], stage_.items[row].dx + stage_.slideX, stage_.items[row].dy);
}

void OptionsScreen::sceneryChooser() {
  sceneryArrows();
  if (!stage_.sprites) return;
  blitSprite(stage_, gfx::crops::kSceneryLabel, stage_.slideX + 445, 154);
  // Scenery 6 has no thumbnail; it shows the random picture instead, faded and one pixel lower.
  if (prefs.scenery != 6) {
    blitSprite(stage_, gfx::crops::thumbnail(prefs.scenery), stage_.slideX + 416, 180);
  } else {
    blitFaded(*stage_.sprites, gfx::crops::kRandomScenery, stage_.slideX + 416, 181, 0.8f);
  }
}


// The buttons to the controls screen and for the start-up dialog.
int OptionsScreen::buttons() {
  ControlsSheet& art = controlsSheet();
  art.load();
  art.blit(gfx::controls::kControlsButton, stage_.slideX + kControlsX, kButtonsY);
  art.blit(state_.dialogSkipped ? gfx::controls::kDialogSkipped : gfx::controls::kDialogShown, stage_.slideX + kDialogX,
           kButtonsY);
  const int mouseX = KControls::GetMouseX() - 8, mouseY = KControls::GetMouseY() - 14;
  // over stays -1 while the screen slides, so no click reaches openItem then.
  int over = -1;
  for (int f : {kFocusControls, kFocusDialog})
    if (stage_.slideX == 0 && kFocusBoxes[f].contains(mouseX, mouseY)) over = f;
  // The button is read only over the buttons, as the back button does.
  const bool down = over >= 0 && KControls::IsMouseButtonDown();
  // A click is the frame on which the button goes down over a button. The result is
  // kFocusControls, kFocusDialog or -1.
  const bool click = down && !state_.buttonLatch;
  state_.buttonLatch = down;
  return click ? over : -1;
}

void OptionsScreen::openItem(int item) {
  if (item == kFocusControls) {
    playRolloverSound();
    ControlsScreen(stage_).run();
    // Back on this screen as it was left.
    stage_.showBack();
    // The press that left the controls screen may still be held; setting the latch stops it
    // counting as a click here.
    state_.buttonLatch = true;
    menuNavigator().forget();
  } else if (item == kFocusDialog) {
    playRolloverSound();
    state_.dialogSkipped = !state_.dialogSkipped;
    // The choice is saved as soon as it flips, and the button's picture follows dialogSkipped.
    setStartupDialogSkipped(state_.dialogSkipped);
  }
}

// Left and right change what the focus is on, as its buttons and arrows do.
void OptionsScreen::stepItem(int item, int step) {
  // Levels clamp at the ends, while scenery wraps through 0..6: from 0, a step of -1 gives (0 - 1
  // + 7) % 7 = 6. The controls, dialog and back boxes take no step.
  if (item == kFocusMusic) prefs.musicLevel = clampLevel(prefs.musicLevel + step);
  if (item == kFocusSound) prefs.sfxLevel = clampLevel(prefs.sfxLevel + step);
  if (item == kFocusMusic || item == kFocusSound) KSample::SetMasterVolumes(7 * prefs.musicLevel, 7 * prefs.sfxLevel);
  if (item == kFocusScenery) {
    playRolloverSound();
    prefs.scenery = (prefs.scenery + step + 7) % 7;
  }
}

// The keys and pads: true when they asked to go back.
bool OptionsScreen::keys() {
  // Keys are ignored while the screen or the back button moves.
  if (stage_.slideX != 0 || stage_.backVel != 0) return false;
  switch (menuNavigator().poll()) {
    case MenuMove::up: stepFocus(state_.focus, kFocusCount, -1); break;
    case MenuMove::down: stepFocus(state_.focus, kFocusCount, 1); break;
    case MenuMove::left: stepItem(state_.focus, -1); break;
    case MenuMove::right: stepItem(state_.focus, 1); break;
    case MenuMove::choose:
      // Choosing Back leaves just as Escape does. Any other focus goes to openItem, which acts
      // only on the controls and dialog buttons.
      if (state_.focus == kFocusBack) return true;
      openItem(state_.focus);
      break;
    case MenuMove::back: return true;
    default: break;
  }
  return false;
}

void OptionsScreen::drawFocus() const {
  if (stage_.slideX != 0) return;
  const Rect& r = kFocusBoxes[state_.focus];
  controlsSheet().drawFocusFrame(r.x1, r.y1, r.x2 - r.x1, r.y2 - r.y1);
}


void OptionsScreen::enter() {
  playScrollSound();
  state_.focus = kFocusMusic;
  state_.dialogSkipped = startupDialogSkipped();
  menuNavigator().forget();
}

bool OptionsScreen::frame() {
  // The screen slides by slideVel and stops at 0, so entering from 640 at -20 a frame takes 32
  // frames.
  stage_.slideX += stage_.slideVel;
  if (stage_.slideX <= 0) stage_.slideX = 0;
  stage_.drawBackground();
  stage_.drawTitle();
  if (stage_.sprites) {
    blitSprite(stage_, gfx::crops::kMusicLabel, stage_.slideX + 20, 195);
    blitSprite(stage_, gfx::crops::kSoundLabel, stage_.slideX + 60, 245);
    blitSprite(stage_, gfx::crops::kSliderTrack, stage_.slideX + 140, 190);
    blitSprite(stage_, gfx::crops::kSliderTrack, stage_.slideX + 140, 240);
  }
  drawCaptions();
  sceneryChooser();
  openItem(buttons());
  const bool keyedBack = keys();
  if (stage_.backButton() || keyedBack) {
    if (keyedBack) playRolloverSound();
    // Back starts the slide out: the back button moves left and the screen moves right at 20 a
    // frame.
    stage_.backVel = -5;
    stage_.backX -= 5;
    stage_.slideVel = 20;
    playScrollSound();
  }
  // Once the screen is fully out, slideVel goes back to -20 and slideX stays at 640, so the next
  // enter slides in from the right. This frame is not shown, so the volume controls and focus
  // below are skipped.
  if (stage_.slideX > 640) {
    stage_.slideVel = -20;
    stage_.slideX = 640;
    return false;
  }
  // Drawn after the slider tracks above, so the bars lie over them.
  volumeControls();
  drawFocus();
  stage_.drawCursor();
  return true;
}

void OptionsScreen::run() {
  enter();
  while (frame()) {
    // The flip comes after frame, so the last frame, the one that returned false, is never shown.
    KScreen::Flip(true);
    if (KScreen::IsQuitRequested()) return;
  }
}
