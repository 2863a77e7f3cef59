// Which build of the game this is: the version and the source commit it was
// configured from ("1.0+3f2a9c1b7d04", "1.0+unknown" outside git). Replays
// and online matches only meet their own build, since the rules may change
// from one build to the next.
#pragma once

const char* BuildId();
