// The Boards' nine sounds: the chain sounds 1..5, blacks, rotate, scissors
// and thunder, loaded once for the program and played for the sounds each
// Board asked for in a frame.
#pragma once

#include <array>
#include <memory>

#include "board/Board.h"

class KSample;

class BoardSounds {
 public:
  BoardSounds();
  ~BoardSounds();
  BoardSounds(const BoardSounds&) = delete;
  BoardSounds& operator=(const BoardSounds&) = delete;

  // Plays the Board's sounds of the frame; thunder and scissors only when
  // that sound is not already playing.
  void play(const Board& board);

 private:
  std::array<std::unique_ptr<KSample>, kSoundSlots> slots_;
};
