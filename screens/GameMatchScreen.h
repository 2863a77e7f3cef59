// The game's side of the match: pictures, fades, the HUD around the Boards,
// the countdown and closing frames, the pause and the rematch question. The
// match flow makes every state change; this screen draws, plays and reads
// the keys and the mouse where the flow asks.
#pragma once

#include <cstdint>

#include "match/MatchScreen.h"

class Board;
class KGraphic;
struct MatchState;
class BoardSounds;

class GameMatchScreen : public MatchScreen {
 public:
  GameMatchScreen(const MatchState& match, BoardSounds& sounds);

  void beginSetUp() override;
  void loadFaces(int32_t mode) override;
  void fadeOutScreen() override;
  void loadPanelPicture() override;
  void showLoadingLabel(bool fadeIn) override;
  void loadTileAndAtlas() override;
  void composeBackground() override;
  void fadeInMatchScreen() override;
  void playMatchMusic(int r) override;
  void setMatchVolumes() override;

  void startCountdown() override;
  void drawCountdownFrame(int y, int count, int tick) override;
  void drawMatchFrame(const MatchFrameView& view) override;
  void drawClosingFrame(float curtainPos) override;

  void playBoardSounds() override;
  bool escapeHeld() override;
  bool pauseAsked() override;
  void pauseMatch() override;
  void playStarSound() override;
  void flip() override;
  bool quitRequested() override;
  RematchAnswer askRematch() override;

  // After the match loop: the pictures go, the screen fades to black and
  // the menu's music comes back.
  void tearDown();

  // Frames the last rematch question ran.
  int rematchFrames() const { return rematchFrames_; }

  // Watching a replay: `framesPerFlip` match frames are drawn for each
  // picture shown (1 normal speed, 4 fast-forward).
  void setFramesPerFlip(int n) { framesPerFlip_ = n < 1 ? 1 : n; }
  // A recorded pause: the pause label for `frames` frames.
  void showPause(int frames);
  // A recorded rematch question: shown with its answer under the pointer.
  void showRematchAnswer(RematchAnswer answer);

 private:
  // The HUD of the countdown and closing frames: labels, level number,
  // faces, win stars and scores.
  void drawScores();
  // One frame of the rematch question over `grab`; sets `answer` when the
  // button is down over one. The mouse is at (mx, my) in game coordinates.
  // `focus`: the answer the keys point at (0 yes, 1 no), pulsing as under
  // the mouse; -1 none.
  void drawRematchFrame(KGraphic& grab, int mx, int my, bool down, RematchAnswer& answer, int focus = -1);

  const MatchState& match_;
  BoardSounds& sounds_;
  const Board& left_;
  const Board& right_;
  int rematchFrames_ = 0;
  int framesPerFlip_ = 1;
  int flips_ = 0;
};

// Pulse of the rematch question's two answers, kept between questions.
extern float rematchPhase[2];
