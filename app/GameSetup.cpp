#include "app/GameSetup.h"

#include "app/ControlsSheet.h"
#include "app/MainMenu.h"
#include "app/MenuItem.h"
#include "app/MenuNavigation.h"
#include "app/MenuSounds.h"
#include "engine/KControls.h"
#include "engine/KScreen.h"
#include "match/MatchValues.h"
#include "screens/ArtBlit.h"
#include "settings/Prefs.h"

GameSetupState gameSetup;

namespace {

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
  int x = KControls::GetMouseX() - 8;
  int y = KControls::GetMouseY() - 4;
  bool down = KControls::IsMouseButtonDown();
};

void blitItem(const MenuItem& item, int32_t x, int32_t y) {
  menuSprites->BlitAlpha(static_cast<float>(item.x1), static_cast<float>(item.y1), static_cast<float>(item.x2),
                         static_cast<float>(item.y2), static_cast<int16_t>(x), static_cast<int16_t>(y), false,
                         false);
}

void blitItemEx(const MenuItem& item, int32_t x, int32_t y, float alpha) {
  menuSprites->BlitEx(static_cast<float>(item.x1), static_cast<float>(item.y1), static_cast<float>(item.x2),
                      static_cast<float>(item.y2), static_cast<int16_t>(x), static_cast<int16_t>(y), 0.0f, 1.0f,
                      alpha, false, false);
}

// The chosen button is drawn plainly; the others a pixel lower, faded.
void drawChoice(const Button& b, bool chosen) {
  if (!menuSprites) return;
  if (chosen)
    blitAlpha(*menuSprites, b.picture, b.dx + slideX, b.dy);
  else
    blitFaded(*menuSprites, b.picture, b.dx + slideX, b.dy + 1, 0.5f);
}

int32_t validGroupSize(int32_t size) { return size < 2 || size > 5 ? kMinGroupSize : size; }

RuleSet chosenRules() { return ruleSetForGameType(menuGameType); }

void startSlideOut() {
  backVel = -5;
  backX -= 5;
  slideVel = 20;
}

// Each row's place for the focus frame: x, y, width, height.
struct FocusBox {
  int x, y, w, h;
};
constexpr FocusBox kSetupBoxes[5] = {
    {54, 260, 515, 28}, {380, 327, 177, 25}, {250, 360, 356, 30}, {252, 423, 136, 57}, {0, 449, 96, 25}};

// Left and right step through a row's choices as clicks on them would.
void stepSetupChoice(int step) {
  if (gameSetup.focus == kSetupType) {
    menuGameType = (menuGameType + step + 3) % 3;
  } else if (gameSetup.focus == kSetupDifficulty) {
    prefs.difficulty = (prefs.difficulty + step + 3) % 3;
  } else if (gameSetup.focus == kSetupGroupSize) {
    int32_t& size = chosenRules() == RuleSet::groups ? prefs.minGroupRuleSet2 : prefs.minGroupRuleSet1;
    size = (validGroupSize(size) - kMinGroupSize + step + 4) % 4 + kMinGroupSize;
  } else {
    return;
  }
  playRolloverSound();
}

// Up and down, skipping the group size where the game type has none.
void stepSetupFocus(int step) {
  stepFocus(gameSetup.focus, 5, step);
  if (gameSetup.focus == kSetupGroupSize && chosenRules() == RuleSet::pairs) gameSetup.focus += step;
}

// The keys and pads: 1 to play, -1 to go back, 0 otherwise.
int setupKeys() {
  if (slideX != 0 || gameSetup.started) return 0;
  if (gameSetup.focus == kSetupGroupSize && chosenRules() == RuleSet::pairs) gameSetup.focus = kSetupDifficulty;
  switch (menuNavigator().poll()) {
    case MenuMove::up: stepSetupFocus(-1); break;
    case MenuMove::down: stepSetupFocus(1); break;
    case MenuMove::left: stepSetupChoice(-1); break;
    case MenuMove::right: stepSetupChoice(1); break;
    case MenuMove::choose:
      if (gameSetup.focus == kSetupPlay) return 1;
      if (gameSetup.focus == kSetupBack) return -1;
      stepSetupChoice(1);
      break;
    case MenuMove::back: return -1;
    default: break;
  }
  return 0;
}

void drawSetupFocus() {
  if (slideX != 0 || gameSetup.started) return;
  const FocusBox& b = kSetupBoxes[gameSetup.focus];
  controlsSheet().drawFocusFrame(b.x, b.y, b.w, b.h);
}

}  // namespace

void gameTypeChooser() {
  Mouse mouse;
  for (int t = 0; t < 3; ++t) {
    const MenuItem& button = menuItems[kRowGameType0 + t];
    if (mouse.down && isOver(button, mouse.x, mouse.y) && menuGameType != t) {
      playRolloverSound();
      menuGameType = t;
    }
    if (!menuSprites) continue;
    if (menuGameType == t) {
      const MenuItem& picture = menuItems[kRowGameTypePicture0 + t];
      blitItemEx(button, button.dx + slideX, button.dy, 1.0f);
      blitItemEx(picture, picture.dx + slideX, picture.dy, 0.7f);
    } else {
      blitItemEx(button, button.dx + slideX, button.dy + 1, 0.5f);
    }
  }
  // The pictures of the types not chosen are hidden but still answer a click.
  for (int t = 0; t < 3; ++t) {
    if (mouse.down && isOver(menuItems[kRowGameTypePicture0 + t], mouse.x, mouse.y) && menuGameType != t) {
      playRolloverSound();
      menuGameType = t;
    }
  }
}

void difficultyChooser() {
  Mouse mouse;
  for (int d = 0; d < 3; ++d) {
    const Button& b = kDifficultyChoices[d];
    if (!mouse.down && gameSetup.difficultyLatch && b.isOver(mouse.x, mouse.y) && prefs.difficulty != d) {
      playRolloverSound();
      prefs.difficulty = d;
    }
    drawChoice(b, prefs.difficulty == d);
  }
  gameSetup.difficultyLatch = mouse.down;
}

void groupSizeChooser() {
  if (chosenRules() == RuleSet::pairs) return;
  Mouse mouse;
  // Game type 0 plays rule set 2 and game type 2 rule set 1.
  int32_t w0 = validGroupSize(prefs.minGroupRuleSet2);
  int32_t w2 = validGroupSize(prefs.minGroupRuleSet1);
  int32_t& current = chosenRules() == RuleSet::groups ? w0 : w2;
  for (int k = 0; k < 4; ++k) {
    const Button& b = kGroupSizeChoices[k];
    if (!mouse.down && gameSetup.groupSizeLatch && b.isOver(mouse.x, mouse.y) && current != k + kMinGroupSize) {
      playRolloverSound();
      current = k + kMinGroupSize;
    }
    drawChoice(b, current == k + kMinGroupSize);
  }
  gameSetup.groupSizeLatch = mouse.down;
  prefs.minGroupRuleSet2 = w0;
  prefs.minGroupRuleSet1 = w2;
}

bool playButton() {
  if (menuSprites) {
    auto x = static_cast<int16_t>(slideX + 252);
    blitAlpha(*menuSprites, gameSetup.playBlink <= 1 ? gfx::crops::kPlayA : gfx::crops::kPlayB, x, 423);
  }
  if (++gameSetup.playBlink == 5) gameSetup.playBlink = 0;
  Mouse mouse;
  return mouse.down && mouse.x >= 252 && mouse.x <= 388 && mouse.y >= 423 && mouse.y <= 480;
}

void enterGameSetup() {
  playRolloverSound();
  slideOutMainPanel();
  slideVel = -20;
  slideX = 640;
  gameSetup.started = false;
  gameSetup.focus = kSetupPlay;
  menuNavigator().forget();
  playScrollSound();
}

bool gameSetupFrame() {
  if (menuBackground) menuBackground->Blit(0, 0, 640, 480, 0, 0, false, false);
  slideX += slideVel;
  if (slideX <= 0) slideX = 0;
  drawTitle();
  if (menuSprites) {
    for (int row : {kRowDifficultyLabel, kRowGroupSizeLine1, kRowGroupSizeLine2}) {
      if (chosenRules() == RuleSet::pairs && row != kRowDifficultyLabel) continue;
      blitItem(menuItems[row], menuItems[row].dx + slideX, menuItems[row].dy);
    }
    blitItem(menuItems[kRowSetupTitle], slideX + 200, 126);
  }
  const int keyed = setupKeys();
  gameTypeChooser();
  difficultyChooser();
  groupSizeChooser();
  if (keyed < 0) playRolloverSound();  // as the back button's click
  if (backButton() || keyed < 0) {
    startSlideOut();
    playScrollSound();
  }
  if (!gameSetup.started && (playButton() || keyed > 0)) {
    startSlideOut();
    gameSetup.started = true;
    playRolloverSound();
  }
  drawSetupFocus();
  drawMenuCursor();
  return slideX > 640;
}

bool runGameSetup() {
  enterGameSetup();
  for (;;) {
    bool slidOut = gameSetupFrame();
    KScreen::Flip(true);
    if (slidOut) {
      slideVel = -20;
      return gameSetup.started;
    }
    if (KScreen::IsQuitRequested()) return false;
  }
}
