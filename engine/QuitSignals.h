// Ctrl-C, `kill` and the end of a session (SIGINT, SIGTERM, SIGHUP) ask the
// game to end as closing its window does. The handler only takes note; the
// screen's pump, the waits and the boxes look at the note, so every wait of
// the program ends on it and the settings are still written on the way out.
#pragma once

// Installs the handlers once per process (a signal the game was started
// with ignored stays ignored) and keeps SDL from installing its own, whose
// quit message would otherwise stay queued until the game window pumps it.
// Safe to call more than once.
void CatchQuitSignals();

// True once a quit signal has arrived; it never turns false again.
bool QuitSignalArrived();

// Readable from the first quit signal on, for waits that sleep in poll or
// in a GLib main loop.
int QuitSignalDescriptor();
