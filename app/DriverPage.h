// The page shown when OpenGL runs without hardware acceleration: it points
// the player to graphics drivers, or lets them play on.
#pragma once

// Waits for a click (or the window closing). True when the click asked for
// the driver page, which is then opened in the browser: the game ends.
bool showDriverPage();

// Where a click on the page leads: true for the driver-download corner.
bool isDriverDownloadClick(int x, int y);
