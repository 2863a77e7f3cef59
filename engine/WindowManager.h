// Whether anything on the desktop can give the game window its focus back.
#pragma once

// On X11 without a window manager (a bare server, as on test machines) a
// window that has lost the focus never gets it back: there is no one to
// click on. False there; true everywhere else.
bool FocusCanReturn(void* sdlWindow);
