// The modal box behind ReportError: a GTK message box kept above the game
// window. Its wait ends when the player presses OK or closes it, and also
// when a quit signal arrives, so a game stuck on a box can still be ended.
#pragma once

// `parent` is the game window (an SDL_Window*) or nullptr. False when no box
// could be shown (no display) or a quit signal had already arrived.
bool ShowErrorBox(const char* caption, const char* text, void* parent);
