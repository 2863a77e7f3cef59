/*
 * Runs the game-setup screen, where the player picks the game type, the difficulty and, for the
 * group rule sets, the minimum group size, writing straight into menuGameType and prefs. run calls
 * enter, which starts the screen at slideX 640 moving left by 20 a frame. It then calls frame
 * until the screen has slid back out past 640, and returns whether Play started that slide. Each
 * frame reads the keys first and then runs the mouse choosers, all through the MenuStage's shared
 * sprites, slide position and back button. Keyboard focus is an index into the five rows of
 * kSetupBoxes.
 */
#include "app/GameSetup.h"

#include "app/ControlsSheet.h"
#include "app/MenuItem.h"
#include "app/MenuNavigation.h"
#include "app/MenuSounds.h"
#include "engine/KControls.h"
#include "engine/KScreen.h"
#include "match/MatchValues.h"
#include "screens/ArtBlit.h"
#include "settings/Prefs.h"

namespace {

// A sprite crop and its screen position; isOver counts the edges as inside.
struct Button {
  gfx::Rect picture;
  int32_t dx, dy;
  bool isOver(int x, int y) const {
    return x >= dx && x <= dx + picture.width() && y >= dy && y <= dy + picture.height();
  }
};

using gfx::crops::kDifficultyButtons;
using gfx::crops::kGroupButtons;
constexpr Button kDifficultyChoices[3] = {
    {kDifficultyButtons[0], 250, 360}, {kDifficultyButtons[1], 350, 360}, {kDifficultyButtons[2], 500, 360}};
// Group sizes 2, 3, 4 and 5.
constexpr Button kGroupSizeChoices[4] = {{kGroupButtons[0], 380, 327},
                                         {kGroupButtons[1], 430, 327},
                                         {kGroupButtons[2], 480, 327},
                                         {kGroupButtons[3], 530, 327}};
constexpr int32_t kMinGroupSize = 2;

// Every chooser tests the mouse shifted by (-8, -4).
struct Mouse {
  // Each chooser makes its own Mouse, so each reads the pointer afresh.
  int x = KControls::GetMouseX() - 8;
  int y = KControls::GetMouseY() - 4;
  bool down = KControls::IsMouseButtonDown();
};

// The chosen button is drawn plainly; the others a pixel lower, faded.
void drawChoice(const MenuStage& stage, const Button& b, bool chosen) {
  // Without loaded sprites nothing is drawn, but the choosers still take clicks.
  if (!stage.sprites) return;
  if (chosen)
    blitAlpha(*stage.sprites, b.picture, b.dx + stage.slideX, b.dy);
  else
    blitFaded(*stage.sprites, b.picture, b.dx + stage.slideX, b.dy + 1, 0.5f);
}

// Any stored size outside 2..5 is read as 2.
int32_t validGroupSize(int32_t size) { return size < 2 || size > 5 ? kMinGroupSize : size; }

RuleSet chosenRules() { return ruleSetForGameType(menuGameType); }

// Each row's place for the focus frame: x, y, width, height.
struct FocusBox {
  int x, y, w, h;
};
// Indexed by state_.focus, so every focus value must stay in 0..4.
constexpr FocusBox kSetupBoxes[5] = {
    {54, 260, 515, 28}, {380, 327, 177, 25}, {250, 360, 356, 30}, {252, 423, 136, 57}, {0, 449, 96, 25}};

}  // namespace

void GameSetupScreen::blitItem(const MenuItem& item, int32_t x, int32_t y) const {
  stage_.sprites->BlitAlpha(static_cast<float>(item.x1), static_cast<float>(item.y1), static_cast<float>(item.x2),
                            static_cast<float>(item.y2), static_cast<int16_t>(x), static_cast<int16_t>(y), false,
                            false);
}

void GameSetupScreen::blitItemEx(const MenuItem& item, int32_t x, int32_t y, float alpha) const {
  stage_.sprites->BlitEx(static_cast<float>(item.x1), static_cast<float>(item.y1), static_cast<float>(item.x2),
                         static_cast<float>(item.y2), static_cast<int16_t>(x), static_cast<int16_t>(y), 0.0f, 1.0f,
                         alpha, false, false);
}

void GameSetupScreen::startSlideOut() {
  stage_.backVel = -5;
  stage_.backX -= 5;
  stage_.slideVel = 20;
}

// Left and right step through a row's choices as clicks on them would.
void GameSetupScreen::stepChoice(int step) {
  if (state_.focus == kSetupType) {
    // The choice wraps around: type 0 stepped left gives (0 - 1 + 3) % 3 = 2.
    menuGameType = (menuGameType + step + 3) % 3;
  } else if (state_.focus == kSetupDifficulty) {
    prefs.difficulty = (prefs.difficulty + step + 3) % 3;
  } else if (state_.focus == kSetupGroupSize) {
    // The size being edited belongs to the rule set of the chosen game type.
    int32_t& size = chosenRules() == RuleSet::groups ? prefs.minGroupRuleSet2 : prefs.minGroupRuleSet1;
    // The size wraps through 2..5: 5 stepped right gives (3 + 1 + 4) % 4 + 2 = 2, and 2 stepped
    // left gives (0 - 1 + 4) % 4 + 2 = 5.
    size = (validGroupSize(size) - kMinGroupSize + step + 4) % 4 + kMinGroupSize;
  } else {
    return;
  }
  playRolloverSound();
}

// Up and down, skipping the group size where the game type has none.
void GameSetupScreen::stepFocus(int step) {
  ::stepFocus(state_.focus, 5, step);
  // A pairs game has no group-size row, so the focus steps over it once more.
  if (state_.focus == kSetupGroupSize && chosenRules() == RuleSet::pairs) state_.focus += step;
}

// The keys and pads: 1 to play, -1 to go back, 0 otherwise.
int GameSetupScreen::keys() {
  // Keys are ignored while the screen slides or once Play has been chosen.
  if (stage_.slideX != 0 || state_.started) return 0;
  // A mouse click may have switched to a pairs game while the group-size row held the focus.
  if (state_.focus == kSetupGroupSize && chosenRules() == RuleSet::pairs) state_.focus = kSetupDifficulty;
  switch (menuNavigator().poll()) {
    case MenuMove::up: stepFocus(-1); break;
    case MenuMove::down: stepFocus(1); break;
    case MenuMove::left: stepChoice(-1); break;
    case MenuMove::right: stepChoice(1); break;
    case MenuMove::choose:
      if (state_.focus == kSetupPlay) return 1;
      if (state_.focus == kSetupBack) return -1;
      // Choosing a row of choices steps it forward, as Right does.
      stepChoice(1);
      break;
    case MenuMove::back: return -1;
    default: break;
  }
  return 0;
}

void GameSetupScreen::drawFocus() const {
  if (stage_.slideX != 0 || state_.started) return;
  const FocusBox& b = kSetupBoxes[state_.focus];
  controlsSheet().drawFocusFrame(b.x, b.y, b.w, b.h);
}


void GameSetupScreen::gameTypeChooser() {
  Mouse mouse;
  for (int t = 0; t < 3; ++t) {
    const MenuItem& button = stage_.items[kRowGameType0 + t];
    // The game type changes while the button is held, not on its release as difficulty and group
    // size do.
    if (mouse.down && isOver(button, mouse.x, mouse.y) && menuGameType != t) {
      playRolloverSound();
      menuGameType = t;
    }
    if (!stage_.sprites) continue;
    if (menuGameType == t) {
      const MenuItem& picture = stage_.items[kRowGameTypePicture0 + t];
      blitItemEx(button, button.dx + stage_.slideX, button.dy, 1.0f);
      // Only the chosen type shows its picture, at 0.7 alpha.
      blitItemEx(picture, picture.dx + stage_.slideX, picture.dy, 0.7f);
    } else {
      blitItemEx(button, button.dx + stage_.slideX, button.dy + 1, 0.5f);
    }
  }
  // The pictures of the types not chosen are hidden but still answer a click.
  for (int t = 0; t < 3; ++t) {
    if (mouse.down && isOver(stage_.items[kRowGameTypePicture0 + t], mouse.x, mouse.y) && menuGameType != t) {
      playRolloverSound();
      menuGameType = t;
    }
  }
}

void GameSetupScreen::difficultyChooser() {
  Mouse mouse;
  for (int d = 0; d < 3; ++d) {
    const Button& b = kDifficultyChoices[d];
    // The latch holds last frame's button, so a choice is made where the button is let go.
    if (!mouse.down && state_.difficultyLatch && b.isOver(mouse.x, mouse.y) && prefs.difficulty != d) {
      playRolloverSound();
      prefs.difficulty = d;
    }
    drawChoice(stage_, b, prefs.difficulty == d);
  }
  state_.difficultyLatch = mouse.down;
}

void GameSetupScreen::groupSizeChooser() {
  if (chosenRules() == RuleSet::pairs) return;
  Mouse mouse;
  // Game type 0 plays rule set 2 and game type 2 rule set 1.
  int32_t w0 = validGroupSize(prefs.minGroupRuleSet2);
  int32_t w2 = validGroupSize(prefs.minGroupRuleSet1);
  int32_t& current = chosenRules() == RuleSet::groups ? w0 : w2;
  for (int k = 0; k < 4; ++k) {
    const Button& b = kGroupSizeChoices[k];
    if (!mouse.down && state_.groupSizeLatch && b.isOver(mouse.x, mouse.y) && current != k + kMinGroupSize) {
      playRolloverSound();
      current = k + kMinGroupSize;
    }
    drawChoice(stage_, b, current == k + kMinGroupSize);
  }
  state_.groupSizeLatch = mouse.down;
  prefs.minGroupRuleSet2 = w0;
  prefs.minGroupRuleSet1 = w2;
}

bool GameSetupScreen::playButton() {
  if (stage_.sprites) {
    auto x = static_cast<int16_t>(stage_.slideX + 252);
    // playBlink counts 0..4: two frames of kPlayA, then three of kPlayB.
    blitAlpha(*stage_.sprites, state_.playBlink <= 1 ? gfx::crops::kPlayA : gfx::crops::kPlayB, x, 423);
  }
  if (++state_.playBlink == 5) state_.playBlink = 0;
  Mouse mouse;
  // This is the same area as the Play row of kSetupBoxes, 252..388 by 423..480, and it acts while
  // the button is down rather than on release.
  return mouse.down && mouse.x >= 252 && mouse.x <= 388 && mouse.y >= 423 && mouse.y <= 480;
}

void GameSetupScreen::enter() {
  stage_.slideVel = -20;
  stage_.slideX = 640;
  state_.started = false;
  // The focus starts on Play.
  state_.focus = kSetupPlay;
  menuNavigator().forget();
  playScrollSound();
}

bool GameSetupScreen::frame() {
  stage_.drawBackground();
  stage_.slideX += stage_.slideVel;
  // The slide-in stops at 0; while sliding out the velocity is positive, so this clamp does not
  // apply.
  if (stage_.slideX <= 0) stage_.slideX = 0;
  stage_.drawTitle();
  if (stage_.sprites) {
    for (int row : {kRowDifficultyLabel, kRowGroupSizeLine1, kRowGroupSizeLine2}) {
      // A pairs game shows only the difficulty label.
      if (chosenRules() == RuleSet::pairs && row != kRowDifficultyLabel) continue;
      blitItem(stage_.items[row], stage_.items[row].dx + stage_.slideX, stage_.items[row].dy);
    }
    blitItem(stage_.items[kRowSetupTitle], stage_.slideX + 200, 126);
  }
  // Keys are read before the mouse choosers, so a mouse change in the same frame lands after them.
  const int keyed = keys();
  gameTypeChooser();
  difficultyChooser();
  groupSizeChooser();
  if (keyed < 0) playRolloverSound();  // as the back button's click
  if (stage_.backButton() || keyed < 0) {
    startSlideOut();
    playScrollSound();
  }
  // `started` stops a held click on Play from starting the slide again.
  if (!state_.started && (playButton() || keyed > 0)) {
    startSlideOut();
    state_.started = true;
    playRolloverSound();
  }
  drawFocus();
  stage_.drawCursor();
  // Sliding out at 20 a frame from 0, slideX passes 640 after 33 frames (660).
  return stage_.slideX > 640;
}

bool GameSetupScreen::run() {
  enter();
  for (;;) {
    const bool slidOut = frame();
    KScreen::Flip(true);
    if (slidOut) {
      // The stage is left with the slide-in velocity enter also sets.
      stage_.slideVel = -20;
      return state_.started;
    }
    // Quitting counts as not starting a match.
    if (KScreen::IsQuitRequested()) return false;
  }
}
