/*
 * Carries out the steps the match flow calls. It sets up pictures, faces and music, and fades in.
 * It draws countdown, match and closing frames from both Boards and the MatchState. It also runs
 * the pause, the rematch question and replay playback, then tears down. The drop atlas, panel,
 * tile and grabbed background are loaded or composed here before any frame is drawn. Board sounds
 * go through the shared BoardSounds, and the rematch pulse lives in rematchPhase across questions.
 */
#include "screens/GameMatchScreen.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <new>
#include <thread>

#include "app/MenuNavigation.h"
#include "app/MenuSounds.h"
#include "app/Music.h"
#include "board/Board.h"
#include "screens/BoardSounds.h"
#include "match/MatchState.h"
#include "screens/BoardDrawing.h"
#include "engine/KControls.h"
#include "engine/KGraphic.h"
#include "engine/KSample.h"
#include "engine/KScreen.h"
#include "engine/KSystem.h"
#include "engine/QuitSignals.h"
#include "screens/MatchHud.h"
#include "screens/MatchPictures.h"
#include "match/MatchValues.h"
#include "settings/Prefs.h"

// One pulse phase per answer (0 rematch, 1 end). It rises 0.1 each frame while the answer is
// hovered or focused, wrapping at 6.28, and falls 0.2 otherwise down to 0.
float rematchPhase[2] = {0.0f, 0.0f};

namespace {

// A rematch question left unanswered ends after 5000 frames.
constexpr int kRematchFrames = 5000;
constexpr int32_t kRematchOrder = 74;
constexpr float kBackdropAlpha = 0.4f;

// An answer's source rectangle in the panel picture and where its top-left goes on screen. Rematch
// is 80 x 39 at 240, 250; end is 58 x 38 at 330, 250.
struct Answer {
  float x1, y1, x2, y2;
  int32_t x, y;
};
constexpr Answer kAnswers[2] = {{838, 973, 918, 1012, 240, 250}, {940, 974, 998, 1012, 330, 250}};

std::unique_ptr<KGraphic> loadPicture(const char* name) {
  auto picture = std::make_unique<KGraphic>();
  picture->LoadPicture(MakeFullPath(name), true, false, true);
  return picture;
}

void blitScreen(KGraphic& picture) { picture.Blit(0, 0, 640, 480, 0, 0, false, false); }

// Restarts the music module and jumps to the given order.
void playFrom(int32_t order) {
  if (!music) return;
  music->StopModule();
  music->PlayModule(true);
  music->SetModuleOrder(order);
}

}  // namespace

GameMatchScreen::GameMatchScreen(const MatchState& match, BoardSounds& sounds)
    : match_(match), sounds_(sounds), left_(match.left), right_(match.right) {}

void GameMatchScreen::playBoardSounds() {
  sounds_.play(left_);
  sounds_.play(right_);
}

void GameMatchScreen::beginSetUp() {
  KGraphic::SetTextureFiltering(false);
  leftFace.reset();
  rightFace.reset();
}

void GameMatchScreen::loadFaces(int32_t mode) {
  // Both faces are dropped first. A face whose allocation fails is reported and stays empty, and
  // only allocated faces load a picture.
  leftFace.reset();
  rightFace.reset();
  leftFace.reset(new (std::nothrow) KGraphic);
  if (!leftFace) ReportError("Could not load Face 1 ", "");
  rightFace.reset(new (std::nothrow) KGraphic);
  if (!rightFace) ReportError("Could not load Face 2 ", "");
  if (leftFace) leftFace->LoadPicture(MakeFullPath(kLeftFaceName), true, false, true);
  if (rightFace) rightFace->LoadPicture(MakeFullPath(rightFaceName(mode, match_.levelNumber)), true, false, true);
}

void GameMatchScreen::fadeOutScreen() {
  // The current screen is grabbed and redrawn with alpha falling 0.05 per flip, about 20 frames. A
  // last cleared frame is then flipped.
  KGraphic grab;
  grab.GrabScreen();
  KGraphic::SetClearColor(0, 0, 0, 0);
  float a = 1.0f;
  do {
    KGraphic::SetView(0, 0, 0, 1, true);
    grab.BlitEx(0, 0, 640, 480, 0, 0, 0.0f, 1.0f, a, false, false);
    KScreen::Flip(true);
    a -= 0.05f;
  } while (a > 0.0f);
  KGraphic::SetView(0, 0, 0, 1, true);
  KScreen::Flip(true);
}

void GameMatchScreen::loadPanelPicture() {
  char name[32];
  // Two scenes share a panel: scenes 0 and 1 load panel1, and 2 and 3 load panel2.
  std::snprintf(name, sizeof name, "data\\gfx\\panel%d.tga", static_cast<int>(match_.sceneIndex / 2 + 1));
  panelPicture = loadPicture(name);
}

void GameMatchScreen::showLoadingLabel(bool fadeIn) {
  // The 26 frames take the label's alpha from 0 to 1 in steps of 0.04, or from 1 to 0. Only the
  // fade-in lowers the music, from 7 * musicLevel by a 25th each frame, clamped at 0. musicLevel
  // 10 falls 70, 67.2, and so on, reaching 0 on the 25th frame.
  float volume = 7.0f * static_cast<float>(prefs.musicLevel);
  const float step = volume / 25.0f;
  for (int n = 0; n <= 25; ++n) {
    const int i = fadeIn ? n * 4 : 100 - n * 4;
    if (fadeIn) {
      volume -= step;
      if (volume <= 0.0f) volume = 0.0f;
      KSample::SetMasterVolumes(static_cast<int32_t>(volume), -1);
    }
    KGraphic::SetView(0, 0, 0, 1, true);
    panelPicture->BlitEx(645, 585, 834, 641, 225, 150, 0.0f, 1.0f, static_cast<float>(i) / 100.0f, false, false);
    KScreen::Flip(true);
  }
}

void GameMatchScreen::loadTileAndAtlas() {
  char name[32];
  // Each scene has its own tile, numbered sceneIndex + 1.
  std::snprintf(name, sizeof name, "data\\gfx\\tile%d.tga", static_cast<int>(match_.sceneIndex + 1));
  tilePicture = loadPicture(name);
  dropAtlas = loadPicture("data\\gfx\\megaplanche.tga");
}

// Draws tiles, overlay, HUD labels and faces onto the screen and grabs the result. Every match
// frame can then begin with one blit of this background.
void GameMatchScreen::composeBackground() {
  backgroundPicture = std::make_unique<KGraphic>();
  KGraphic::ResetView();
  KGraphic::SetTextureFiltering(false);
  drawTiles();
  KGraphic::ResetView();
  drawOverlay(match_.sceneIndex, sceneRow(match_.sceneIndex) == 0 ? 479.0f : 480.0f);
  drawHudLabels();
  drawFaces(match_.sceneIndex);
  backgroundPicture->GrabScreen();
}

void GameMatchScreen::fadeInMatchScreen() {
  KGraphic::SetClearColor(0, 0, 0, 1);
  float t = 0.0f;
  // t rises 0.025 per frame, about 40 frames, and the backdrops fade in at 0.4 * t. A final frame
  // at full alpha follows.
  do {
    KGraphic::SetView(0, 0, 0, 1, true);
    backgroundPicture->BlitEx(0, 0, 640, 480, 0, 0, 0.0f, 1.0f, t, false, false);
    drawBackdrops(0.0f, kBackdropAlpha * t);
    KScreen::Flip(true);
    t += 0.025f;
  } while (t < 1.0f);
  KGraphic::SetView(0, 0, 0, 1, true);
  blitScreen(*backgroundPicture);
  drawBackdrops(0.0f, kBackdropAlpha);
  KScreen::Flip(true);
}

void GameMatchScreen::playMatchMusic(int r) {
  if (!music) return;
  music->StopModule();
  music->PlayModule(true);
  // Even r starts the module at order 1, odd r at order 28.
  music->SetModuleOrder(r % 2 == 0 ? 1 : 28);
}

// The same 7 * musicLevel the fade-in of the loading label lowered the music from.
void GameMatchScreen::setMatchVolumes() { KSample::SetMasterVolumes(7 * prefs.musicLevel, -1); }

void GameMatchScreen::startCountdown() {
  if (!glassSound) return;
  glassSound->SetVolume(50);
  glassSound->Play();
}

void GameMatchScreen::drawScores() {
  drawNumber(left_.score, 242, 445);
  drawNumber(right_.score, 600, 445);
}

void GameMatchScreen::drawCountdownFrame(int y, int count, int tick) {
  // Built piece by piece rather than from the grabbed background, because the backdrops move with
  // y. The countdown labels also lie between the overlay and the HUD.
  KGraphic::ResetView();
  drawTiles();
  drawWater(left_, *panelPicture, kLeftBoardX);
  drawWater(right_, *panelPicture, kRightBoardX);
  drawBackdrops(static_cast<float>(y), kBackdropAlpha);
  drawOverlay(match_.sceneIndex, 480.0f);
  drawCountdown(*panelPicture, count, kLeftBoardX, tick);
  drawCountdown(*panelPicture, count, kRightBoardX, tick);
  drawHudLabels();
  drawLevelNumber(match_.levelNumber);
  drawFaces(match_.sceneIndex);
  drawWinStars(match_);
  drawScores();
}

void GameMatchScreen::drawMatchFrame(const MatchFrameView& view) {
  // Each frame repaired on either side is reported once, before anything is drawn.
  for (int side = 0; side < 2; ++side)
    for (int i = 0; i < view.repairedFrames[side]; ++i)
      ReportError(kRepairedFrameCaption, kRepairedFrameText);
  KGraphic::ResetView();
  blitScreen(*backgroundPicture);
  // Each side's water is drawn over its own grid, the left side complete before the right.
  drawGrid(left_, *dropAtlas, kLeftBoardX, view.preview[0]);
  drawWater(left_, *panelPicture, kLeftBoardX);
  drawGrid(right_, *dropAtlas, kRightBoardX, view.preview[1]);
  drawWater(right_, *panelPicture, kRightBoardX);
  // Nothing of the Boards shows above their wells.
  backgroundPicture->Blit(0, 0, 640, 20, 0, 0, false, false);
  drawLevelNumber(match_.levelNumber);
  drawChainFlash(left_, *panelPicture, kLeftBoardX, view.chainFlash[0]);
  drawChainFlash(right_, *panelPicture, kRightBoardX, view.chainFlash[1]);
  drawBigChainFlash(left_, *panelPicture, kLeftBoardX, view.bigChainFlash[0]);
  drawBigChainFlash(right_, *panelPicture, kRightBoardX, view.bigChainFlash[1]);
  drawResult(left_, right_, *panelPicture, kLeftBoardX);
  // Each Board's result is judged against the other's.
  drawResult(right_, left_, *panelPicture, kRightBoardX);
  drawScores();
  drawFaces(match_.sceneIndex);
  drawWinStars(match_);
}

// Draws no grids. The backdrops rise as curtainPos grows: 0 puts them at 420, and 420 puts them at
// 0.
void GameMatchScreen::drawClosingFrame(float curtainPos) {
  KGraphic::ResetView();
  drawTiles();
  drawWater(left_, *panelPicture, kLeftBoardX);
  drawWater(right_, *panelPicture, kRightBoardX);
  drawResult(left_, right_, *panelPicture, kLeftBoardX);
  drawResult(right_, left_, *panelPicture, kRightBoardX);
  drawBackdrops(420.0f - curtainPos, kBackdropAlpha);
  drawOverlay(match_.sceneIndex, 480.0f);
  drawHudLabels();
  drawLevelNumber(match_.levelNumber);
  drawScores();
  drawFaces(match_.sceneIndex);
  drawWinStars(match_);
}

bool GameMatchScreen::escapeHeld() { return KControls::IsKeyDown(kKeyEscape) || padButtonHeld(kPadBack); }

bool GameMatchScreen::pauseAsked() { return pauseKeyHeld(); }

void GameMatchScreen::pauseMatch() {
  // Waiting for the key to come up keeps the press that paused from also ending the pause. The
  // wait after the loop keeps the resuming press from pausing again.
  waitPauseKeyUp();
  drawPauseLabel(*panelPicture, 40);
  drawPauseLabel(*panelPicture, 400);
  KScreen::Flip(true);
  // Nothing advances while paused: wait for P without keeping a core busy.
  // Closing the window waits for P too, but Ctrl-C or `kill` ends the pause.
  while (!pauseKeyHeld() && !QuitSignalArrived()) {
    KScreen::PumpMessage();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  waitPauseKeyUp();
}

void GameMatchScreen::playStarSound() {
  if (!starSound) return;
  starSound->SetVolume(40);
  starSound->Play();
}

void GameMatchScreen::flip() {
  // Every call counts, but only every framesPerFlip_-th shows. At 4, only calls 4, 8, 12 and so on
  // flip.
  if (++flips_ % framesPerFlip_ == 0) KScreen::Flip(true);
}

void GameMatchScreen::showPause(int frames) {
  drawPauseLabel(*panelPicture, 40);
  drawPauseLabel(*panelPicture, 400);
  // The labels are drawn once and held for frames flips, or fewer if quitting is asked.
  for (int i = 0; i < frames && !KScreen::IsQuitRequested(); ++i) KScreen::Flip(true);
}

// A question replayed for 70 frames with the pointer 10 px inside the answer's corner. down is
// false, so the answer drawn never changes, and ignored takes the unused write.
void GameMatchScreen::showRematchAnswer(RematchAnswer answer) {
  constexpr int kShownFrames = 70;
  KGraphic grab;
  grab.GrabScreen();
  playFrom(kRematchOrder);
  const Answer& a = kAnswers[answer == RematchAnswer::rematch ? 0 : 1];
  RematchAnswer ignored = answer;
  for (int frame = 0; frame < kShownFrames && !KScreen::IsQuitRequested(); ++frame) {
    drawRematchFrame(grab, a.x + 10, a.y + 10, false, ignored);
    KScreen::Flip(true);
  }
}

void GameMatchScreen::drawRematchFrame(KGraphic& grab, int mx, int my, bool down, RematchAnswer& answer,
                                       int focus) {
  blitScreen(grab);
  panelPicture->BlitAlpha(827, 916, 1020, 965, 220, 200, false, false);
  // The question's plate goes on under the answers.
  panelPicture->StretchAlpha(839, 976, 841, 1008, 220, 249, 413, 296);
  for (int n = 0; n < 2; ++n) {
    const Answer& a = kAnswers[n];
    // The hit box is the source rectangle's size from the answer's corner: rematch covers 240..320
    // by 250..289, edges included.
    const int right = a.x + static_cast<int>(a.x2 - a.x1);
    const int bottom = a.y + static_cast<int>(a.y2 - a.y1);
    float& phase = rematchPhase[n];
    const bool hovered = mx >= a.x && mx <= right && my >= a.y && my <= bottom;
    if (hovered || n == focus) {
      if (hovered && down) answer = n == 0 ? RematchAnswer::rematch : RematchAnswer::end;
      phase += 0.1f;
      if (phase >= 6.28f) phase = 0.0f;
    } else {
      phase -= 0.2f;
      if (phase < 0.0f) phase = 0.0f;
    }
    // Scale is (1 - cos(phase)) / 10 + 1, so 1 at phase 0 and 1.2 at phase pi.
    panelPicture->BlitEx(a.x1, a.y1, a.x2, a.y2, static_cast<int16_t>(a.x), static_cast<int16_t>(a.y), 0.0f,
                         (1.0f - std::cos(phase)) / 10.0f + 1.0f, 1.0f, false, false);
  }
  // The pointer is drawn only while the button is up.
  if (!down)
    dropAtlas->BlitAlpha(57, 670, 97, 712, static_cast<int16_t>(mx), static_cast<int16_t>(my), false, false);
}

bool GameMatchScreen::quitRequested() { return KScreen::IsQuitRequested(); }

// Presses made before the question are drained first. A click anywhere ends the question; unless
// it falls on an answer, the answer stays end. A key overrides: 0 means rematch and any other
// non-negative value means end. Quitting or running 5000 frames also ends it with end.
RematchAnswer GameMatchScreen::askRematch() {
  KGraphic grab;
  grab.GrabScreen();
  playFrom(kRematchOrder);
  RematchAnswer answer = RematchAnswer::end;
  rematchFrames_ = 0;
  RematchKeys keys;
  KControls::TakeMouseButtonPresses();  // clicks made before the question
  for (int frame = 0; frame < kRematchFrames; ++frame) {
    // The count includes the frame that ended the question.
    ++rematchFrames_;
    // A click between two frames counts too.
    const bool down = KControls::IsMouseButtonDown() || KControls::TakeMouseButtonPresses() > 0;
    const int keyed = keys.poll();
    // The mouse is shifted by -8, -4 before testing and drawing the pointer.
    drawRematchFrame(grab, KControls::GetMouseX() - 8, KControls::GetMouseY() - 4, down, answer, keys.focus());
    if (keyed >= 0) answer = keyed == 0 ? RematchAnswer::rematch : RematchAnswer::end;
    if (down || keyed >= 0) break;
    // Through flip(), so an online match keeps its network served.
    flip();
    if (KScreen::IsQuitRequested()) break;
  }
  return answer;
}

void GameMatchScreen::tearDown() {
  // Ends with the menu music playing from kMenuMusicOrder, set before and after the module starts.
  releaseMatchPictures();
  fadeOutScreen();
  if (!music) return;
  music->StopModule();
  music->SetModuleOrder(kMenuMusicOrder);
  music->PlayModule(true);
  music->SetModuleOrder(kMenuMusicOrder);
}
