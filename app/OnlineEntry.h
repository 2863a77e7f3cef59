// The main menu's way to an online match: a line under the buttons that a
// click or the O key opens, and what opens then (set by the program's entry
// point, which owns the online dialog).
#pragma once

#include "app/MenuStage.h"

// What "online" runs: the dialog, then the match when it connects.
// It gets the menu's stage to free and reload its pictures around a match.
void setOnlineEntry(void (*open)(MenuStage&));
// Draws the line (only when an entry is set) and answers whether it was
// chosen this frame; `ready` is false while the menu slides.
bool onlineEntryChosen(bool ready);
// Runs the entry.
void openOnlineEntry(MenuStage& stage);
void releaseOnlineEntry();
