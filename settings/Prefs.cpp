#include "settings/Prefs.h"

Prefs prefs;
int32_t menuGameType = 1;
uint8_t windowed = 1;
uint8_t useGamepad = 0;
uint8_t gamepadEnabled = 0;
