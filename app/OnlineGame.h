// The online match in the game's window, from a connection made by the
// online dialog to the main menu: the local player steers their own well
// with the one-player keys and the first gamepad; a match that ends by
// anything but play gets one error box saying why.
#pragma once

#include "app/OnlineDialog.h"

void runOnlineMatch(OnlineConnection& connection);
