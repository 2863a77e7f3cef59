#include "app/MainMenu.h"

#include <cmath>
#include <string>

#include "app/ControlsSheet.h"
#include "app/GameSetup.h"
#include "app/MenuChoice.h"
#include "app/MenuItem.h"
#include "app/MenuNavigation.h"
#include "app/MenuSounds.h"
#include "app/OnlineEntry.h"
#include "app/ReplayFolder.h"
#include "engine/KControls.h"
#include "engine/KScreen.h"
#include "engine/KSystem.h"
#include "screens/ArtBlit.h"

std::unique_ptr<KGraphic> menuBackground;
std::unique_ptr<KGraphic> menuSprites;

int32_t slideX = 640;
int32_t slideVel = -20;
int32_t titleDrop = 200;
int32_t backX = -100;
int32_t backVel = 5;
float titlePhaseA = 0.0f;
float titlePhaseB = 2.0f;
int32_t menuYear = 0;
bool replayHint = false;
int mainMenuFocus = kChoiceOnePlayer;

namespace {

constexpr int32_t kScreenWidth = 640;
constexpr int32_t kScreenHeight = 480;
// Where the replay hint sits, for the focus.
constexpr int32_t kReplayHintX = 12, kReplayHintY = 463, kReplayHintW = 240, kReplayHintH = 16;

// The keys and pads over the main menu's buttons, down the screen and then
// the replay hint: a choice, or kChoiceNone.
int keyedMainChoice(MenuMove move) {
  constexpr int kOrder[] = {kChoiceOnePlayer, kChoiceTwoPlayers, kChoiceOptions, kChoiceQuit, kChoiceReplays};
  const int count = replayHint ? 5 : 4;
  int place = 0;
  while (place < count && kOrder[place] != mainMenuFocus) ++place;
  if (place == count) place = 0;
  switch (move) {
    case MenuMove::up:
    case MenuMove::down: stepFocus(place, count, move == MenuMove::up ? -1 : 1); break;
    case MenuMove::choose: return kOrder[place];
    case MenuMove::back:
      // Nothing to go back to: the focus goes to Quit.
      if (kOrder[place] != kChoiceQuit) playRolloverSound();
      place = kChoiceQuit;
      break;
    default: break;
  }
  mainMenuFocus = kOrder[place];
  return kChoiceNone;
}

void drawMainFocus() {
  if (mainMenuFocus == kChoiceReplays) {
    controlsSheet().drawFocusFrame(kReplayHintX, kReplayHintY - 4, kReplayHintW, kReplayHintH + 4);
    return;
  }
  const MenuItem& item = menuItems[mainMenuFocus];
  controlsSheet().drawFocusFrame(item.dx, item.dy, item.width(), item.height());
}


std::unique_ptr<KGraphic> loadPicture(const char* name) {
  auto picture = std::make_unique<KGraphic>();
  picture->LoadPicture(MakeFullPath(name), true, false, true);
  return picture;
}

void drawBackground() {
  if (menuBackground) menuBackground->Blit(0, 0, kScreenWidth, kScreenHeight, 0, 0, false, false);
}

float advancePhase(float phase, float step) {
  phase += step;
  return phase > 6.28f ? 0.0f : phase;
}

constexpr int32_t kHintLeft = 12;
constexpr int32_t kBackWidth = 96;

void drawTitleHalf(const gfx::Rect& half, int16_t x, float phase) {
  float y = 55.0f - std::fabs(40.0f * std::sin(phase)) - static_cast<float>(titleDrop);
  blitAlpha(*menuSprites, half, x, static_cast<int>(y));
}

}  // namespace

void loadMenuPictures() {
  if (!menuBackground) menuBackground = loadPicture("data\\gfx\\mainscreen.tga");
  if (!menuSprites) menuSprites = loadPicture("data\\gfx\\crops.tga");
  controlsSheet().load();
}

void freeMenuPictures() {
  menuBackground.reset();
  menuSprites.reset();
  controlsSheet().free();
}

std::vector<YearDigit> yearDigits(int32_t year) {
  std::vector<YearDigit> digits;
  int32_t x = 570;
  for (char c : std::to_string(year)) {
    if (c < '0' || c > '9') continue;
    const gfx::Rect d = gfx::crops::smallDigit(c - '0');
    digits.push_back({d.x1, d.x2, x});
    x += d.x2 - d.x1;
  }
  return digits;
}

void drawTitle() {
  titlePhaseA = advancePhase(titlePhaseA, 0.051f);
  titlePhaseB = advancePhase(titlePhaseB, 0.048f);
  titleDrop = titleDrop - 10 < 0 ? 0 : titleDrop - 10;
  if (!menuSprites) return;
  drawTitleHalf(gfx::crops::kTitleLeft, 30, titlePhaseA);
  drawTitleHalf(gfx::crops::kTitleRight, 300, titlePhaseB);
  blitAlpha(*menuSprites, gfx::crops::kCornerLabel, 500, 465);
  // The hint shares the bottom-left corner with Back: only while Back is away.
  if (replayHint && backX <= kHintLeft - kBackWidth)
    blitAlpha(*menuSprites, gfx::crops::kReplayHint, kHintLeft, 463);
  for (const YearDigit& d : yearDigits(menuYear))
    menuSprites->BlitAlpha(static_cast<float>(d.x1), gfx::crops::kSmallDigitTop, static_cast<float>(d.x2),
                           gfx::crops::kSmallDigitBottom, static_cast<int16_t>(d.x), 463, false, false);
}

void drawMenuCursor() {
  if (!menuSprites) return;
  int x = KControls::GetMouseX() - 8, y = KControls::GetMouseY() - 14;
  blitAlpha(*menuSprites, gfx::crops::kCursor, x, y);
}

int mainButtons() {
  int mouseX = KControls::GetMouseX() - 8, mouseY = KControls::GetMouseY() - 10;
  bool down = KControls::IsMouseButtonDown();
  int result = slideX == 0 ? keyedMainChoice(menuNavigator().poll()) : kChoiceNone;
  for (int row = kRowOnePlayer; row <= kRowQuit; ++row) {
    MenuItem& item = menuItems[row];
    item.dx = centredX(item);
    if (slideX != 0) continue;
    bool hovered = isOver(item, mouseX, mouseY);
    pulse(item, hovered || row == mainMenuFocus);
    if (hovered && down) result = row;
  }
  // The replay hint opens the replays screen.
  if (slideX == 0 && replayHint && down && mouseX >= kReplayHintX && mouseX <= kReplayHintX + kReplayHintW &&
      mouseY >= kReplayHintY - 4 && mouseY <= kReplayHintY + kReplayHintH)
    result = kChoiceReplays;
  if (menuSprites)
    for (int row = kRowOnePlayer; row <= kRowQuit; ++row)
      drawPulsing(*menuSprites, menuItems[row], menuItems[row].dx + slideX, menuItems[row].dy);
  if (slideX == 0) drawMainFocus();
  return result;
}

void slideOutMainPanel() {
  playScrollSound();
  backX = -100;
  backVel = 5;
  slideVel = 20;
  do {
    drawBackground();
    drawTitle();
    slideX += slideVel;
    mainButtons();
    KScreen::Flip(true);
  } while (slideX < 640);
  slideVel = -20;
  slideX = 639;
}

bool backButton() {
  backX += backVel;
  if (backX <= -100) {
    backX = -100;
    backVel = 0;
    return false;
  }
  if (backX >= 0) {
    backX = 0;
    backVel = 0;
  }
  MenuItem& item = menuItems[kRowBack];
  int mouseX = KControls::GetMouseX() - 8, mouseY = KControls::GetMouseY() - 14;
  bool hovered = isOver(item, mouseX, mouseY);
  pulse(item, hovered);
  if (hovered && KControls::IsMouseButtonDown() && backVel == 0) {
    playRolloverSound();
    return true;
  }
  if (backVel != 0) item.phase = 0.0f;
  if (menuSprites) drawPulsing(*menuSprites, item, backX, item.dy);
  return false;
}

void enterMainMenu() {
  loadMenuSounds();
  menuYear = GetCurrentYear();
  replayHint = !newestReplay().empty();
  KControls::HideMouseCursor();
  slideX = 640;
  slideVel = -20;
  titleDrop = 200;
  backX = -100;
  backVel = 5;
  mainMenuFocus = kChoiceOnePlayer;
  menuNavigator().forget();
  KGraphic::SetTextureFiltering(true);
}

int mainMenuFrame() {
  loadMenuPictures();
  KGraphic::ResetView();
  if (titleDrop <= 0) {
    if (slideX == 640) playScrollSound();
    slideX += slideVel;
  }
  if (slideX <= 0) {
    slideX = 0;
    slideVel = 0;
  }
  drawBackground();
  if (!menuSprites) return kChoiceNone;
  drawTitle();
  return mainButtons();
}

void openMainChoice(int choice) {
  switch (choice) {
    case kChoiceOnePlayer:
    case kChoiceTwoPlayers:
      if (runGameSetup()) dispatchMenuChoice(choice);
      replayHint = !newestReplay().empty();
      resetPulses();
      break;
    case kChoiceOptions:
      dispatchMenuChoice(kDispatchOptions);
      resetPulses();
      break;
    case kChoiceReplays:
      dispatchMenuChoice(kDispatchReplays);
      replayHint = !newestReplay().empty();
      resetPulses();
      break;
    default:
      break;
  }
  // What was held on the screens it opened is not a move here.
  if (choice != kChoiceNone) menuNavigator().forget();
}

void leaveMainMenu() {
  releaseOnlineEntry();
  releaseMenuSounds();
  freeMenuPictures();
  KControls::ShowMouseCursor();
}

void runMainMenu() {
  enterMainMenu();
  for (;;) {
    int choice = mainMenuFrame();
    if (menuSprites) {
      openMainChoice(choice);
      if (onlineEntryChosen(slideX == 0)) {
        openOnlineEntry();
        resetPulses();
      }
      drawMenuCursor();
    }
    // R: the last match again.
    if (slideX == 0 && KControls::IsKeyDown(kKeyR)) {
      KControls::WaitKeyUp(kKeyR);
      dispatchMenuChoice(kDispatchLastReplay);
      resetPulses();
      menuNavigator().forget();
    }
    KScreen::Flip(true);
    KGraphic::SetTextureFiltering(true);
    if (choice == kChoiceQuit || KScreen::IsQuitRequested()) break;
  }
  leaveMainMenu();
}
