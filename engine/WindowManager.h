// Whether a window manager runs on the desktop of the game window.
#pragma once

// On X11 a bare server (as on test machines) has none: nothing gives a
// window its focus back, and nothing carries out full-screen requests.
// True on other systems.
bool HasWindowManager(void* sdlWindow);
