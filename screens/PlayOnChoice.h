// "Play from here" in the replay viewer: a small panel over the paused
// match that asks which side to take and, when a person played the side
// left to the computer, the computer's strength (the ladder's opponents
// and Master). Arrows, Enter and Escape, the pad's d-pad, south and east
// buttons, and the mouse.
#pragma once

#include <cstdint>
#include <functional>

class ControlsSheet;

class PlayOnChoice {
 public:
  // True when the side left to the computer after taking `side` had a
  // person: the strength row shows.
  using NeedsLevel = std::function<bool(int side)>;

  enum class Answer { none, play, back };

  // The strength row starts at `level`.
  PlayOnChoice(NeedsLevel needsLevel, int32_t level);

  // The moves and clicks since the last picture.
  Answer read();
  void draw(ControlsSheet& art) const;

  int side() const { return side_; }
  // The computer's opponent number, or 0 when it keeps the one that played.
  int32_t level() const { return needsLevel_(side_) ? level_ : 0; }

 private:
  enum Row { kSide, kLevel, kPlay, kBack, kRows };
  bool shown(int row) const { return row != kLevel || needsLevel_(side_); }
  void change(int row, int step);
  void moveFocus(int step);
  // The row (and for the side row, the side; for the level row, -1 or 1
  // for its arrows) under the point, or -1.
  int rowAt(int x, int y, int& part) const;

  NeedsLevel needsLevel_;
  int side_ = 0;
  int32_t level_ = 1;
  int focus_ = kPlay;
  // The button as last read (a press that opened the panel may still be
  // held), and whether it went down while the panel was up.
  bool wasDown_ = true;
  bool pressed_ = false;
};
