// What the game shows and plays around the match flow. The flow makes every
// state change itself, in the game's order, and calls these hooks where the
// picture of that moment is drawn, so a match with no screen (the headless
// simulator, the tests) replays exactly what the game does. Every hook is
// called after the state steps of its moment and may only read the state.
#pragma once

#include <array>
#include <cstdint>

class Board;

// What the state steps of a match frame tell its drawing (index 0 left,
// 1 right).
struct MatchFrameView {
  // Atlas frames of the next pair's halves 0 and 1, for the preview.
  std::array<int32_t, 2> preview[2] = {};
  // The chain labels to draw this frame, at the Boards' current alphas.
  bool chainFlash[2] = {};
  bool bigChainFlash[2] = {};
  // A win star lit this frame: its sound plays with the Boards' sounds.
  bool starSound = false;
  // Cells whose frame lay outside the atlas and was put back (a fault).
  int repairedFrames[2] = {};
};

// What the player is told of each such cell.
constexpr const char* kRepairedFrameCaption = "Animation out of bounds!";
constexpr const char* kRepairedFrameText = "Please contact the developer asap";

enum class RematchAnswer : uint8_t {
  rematch,  // answer 0: scores and round wins cleared, play on
  end,      // answer 1, a click elsewhere, the time-out or the window closing
};

class MatchScreen {
 public:
  virtual ~MatchScreen() = default;

  // Match set-up, in order.
  // Texture filtering off for the match; the old faces destroyed.
  virtual void beginSetUp() {}
  // The faces for the current levelNumber (the computer players already face it).
  virtual void loadFaces(int32_t /*mode*/) {}
  virtual void fadeOutScreen() {}
  virtual void loadPanelPicture() {}
  virtual void showLoadingLabel(bool /*fadeIn*/) {}
  virtual void loadTileAndAtlas() {}
  virtual void composeBackground() {}
  virtual void fadeInMatchScreen() {}
  // The match music: tune order 1 when r is even, 28 when odd.
  virtual void playMatchMusic(int /*r*/) {}
  virtual void setMatchVolumes() {}

  // Round start: the glass sound, then every countdown frame after the
  // water steps. `y` is the backdrop's roll, count 3..−1 and tick 0..51
  // the countdown label.
  virtual void startCountdown() {}
  virtual void drawCountdownFrame(int /*y*/, int /*count*/, int /*tick*/) {}

  // One frame of the running match, after both Boards' control and update,
  // the grid, chain label and win star steps, and before the clear-down
  // step that can end the round.
  virtual void drawMatchFrame(const MatchFrameView& /*view*/) {}
  // After the end-of-round test; `roundOver` is true when finishRound runs
  // next. The game draws nothing here.
  virtual void frameSettled(bool /*roundOver*/) {}
  // Once for each frame that counts (not for frames run again after a
  // rollback): the sounds the Boards asked for in it.
  virtual void playBoardSounds() {}

  // Closing animation, after the water, curtain and win star steps.
  virtual void drawClosingFrame(float /*curtainPos*/) {}

  // The match loop: Escape ends the match before the frame; P pauses after.
  virtual bool escapeHeld() { return false; }
  virtual bool pauseAsked() { return false; }
  // Shows the pause and returns when it ends; nothing advances meanwhile.
  virtual void pauseMatch() {}

  // Online matches: the newest frame is drawn and the other player's
  // inputs are too far behind to run the next one; a small note says so.
  virtual void showWaiting() {}

  virtual void playStarSound() {}
  virtual void flip() {}
  virtual bool quitRequested() { return false; }

  // Two won rounds for a player who does not move on: the rematch question.
  // It only answers; the flow clears the scores, restarts the match music
  // and resets the win stars as the answer asks.
  virtual RematchAnswer askRematch() { return RematchAnswer::end; }

  // The flow is about to run a step of one Board (0 left, 1 right):
  // startRound, control or update. The Boards' sound lists are cleared at
  // the start of every match frame, so at frameSettled they hold the
  // frame's sounds.
  virtual void selectSide(int /*side*/) {}
};
