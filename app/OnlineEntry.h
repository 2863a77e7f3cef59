// The main menu's way to an online match: a line under the buttons that a
// click or the O key opens, and what opens then (set by the program's entry
// point, which owns the online dialog).
#pragma once

#include <functional>
#include <memory>

#include "app/MenuStage.h"

class OnlineEntry {
 public:
  // What "online" runs: the dialog, then the match when it connects; it
  // gets the menu's stage to free and reload its pictures around a match.
  using Opener = std::function<void(MenuStage&)>;
  void set(Opener open) { open_ = std::move(open); }

  // Draws the line (only when an entry is set) and answers whether it was
  // chosen this frame; `ready` is false while the menu slides.
  bool chosen(bool ready);
  // Runs the entry.
  void open(MenuStage& stage);
  void release();

 private:
  Opener open_;
  std::unique_ptr<KGraphic> picture_;
  // A press counts when it begins over the line, not a button still held
  // from the screen before.
  bool wasDown_ = true;
};
