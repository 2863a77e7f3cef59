// The game's side of the match: pictures, fades, the HUD around the Boards,
// the countdown and closing frames, the pause and the rematch question. The
// match flow makes every state change; this screen draws, plays and reads
// the keys and the mouse where the flow asks.
#pragma once

#include <cstdint>

#include "match/MatchScreen.h"

class Board;

class GameMatchScreen : public MatchScreen {
 public:
  GameMatchScreen(Board& left, Board& right);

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

 private:
  // The HUD of the countdown and closing frames: labels, level number,
  // faces, win stars and scores.
  void drawScores();

  Board& left_;
  Board& right_;
  int rematchFrames_ = 0;
};

// Pulse of the rematch question's two answers, kept between questions.
extern float rematchPhase[2];
