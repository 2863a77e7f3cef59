// The small modal dialog shown before the game window exists: full screen
// or windowed, gamepads or not, help, play or quit.
#pragma once

enum class StartupChoice { quit, play, playOnline };

// Reads the two settings files, shows the dialog, writes both files back
// (also on "Quit") and sets gamepadEnabled. When the player chose to start
// without it, answers "play" with the saved settings and shows nothing,
// unless `askAnyway`.
StartupChoice runStartupDialog(bool askAnyway = false);

// A modal, fixed-size dialog window of the game's own (title, icon).
typedef struct _GtkWidget GtkWidget;
GtkWidget* newGameDialog(const char* title);

// Opens "data\help\index.html" in the desktop's browser, or says in a box
// where the page is when no browser can.
void openHelpPage();

// Whether a display can be opened; when none can, reportNoDisplay gives the
// box (on stderr) and the failing exit status.
bool desktopFound();
void reportNoDisplay();
