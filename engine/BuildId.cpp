/*
 * Returns the build identifier fixed at compile time by VESSA_BUILD_ID.
 */
#include "engine/BuildId.h"

const char* BuildId() { return VESSA_BUILD_ID; }
