/*
 * Defines the shared music object, which starts out null.
 */
#include "app/Music.h"

std::unique_ptr<KSample> music;
