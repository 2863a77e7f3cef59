#pragma once
// How loud the game plays each sound at the options screen's default
// levels: a sound's level is master × volume / 100, with the effects master
// 7 × prefs.sfxLevel and the music master 7 × prefs.musicLevel, and the
// volume table turns the level into an attenuation. The generator levels
// the effects with these gains; the report and the tests measure with them.
#include <string>

namespace audiogen {

// Where an effect is heard: over a match tune or over the menu tune.
enum class Backdrop { Match, Menu };

struct PlayedEffect {
  const char* name;  // file name without ".ogg"
  int volume;        // the volume the game plays it at
  Backdrop backdrop;
};

// Every effect with the volume the game plays it at: the Boards' sound table
// (board/Board.cpp), the menu sounds (app/MenuSounds.cpp) and the volumes
// the match sets before the countdown glass and the win star
// (screens/GameMatchScreen.cpp).
inline constexpr PlayedEffect kPlayedEffects[] = {
    {"combo0", 60, Backdrop::Match},      {"combo1", 60, Backdrop::Match},   {"combo2", 60, Backdrop::Match},
    {"combo3", 60, Backdrop::Match},      {"combo4", 60, Backdrop::Match},   {"blacks", 60, Backdrop::Match},
    {"rotate", 60, Backdrop::Match},      {"scissors", 50, Backdrop::Match}, {"thunder", 50, Backdrop::Match},
    {"scrollmenu", 200, Backdrop::Menu},  {"rollover", 95, Backdrop::Menu},  {"openglass", 50, Backdrop::Match},
    {"etoile", 40, Backdrop::Match},
};

// The RMS the tunes are mixed to, as the game's module player renders them
// at full volume: the effects are levelled against it.
constexpr double kMusicRmsDb = -25.0;

// The module's own volume (the engine's default for a sound object).
constexpr int kMusicVolume = 80;

// Gain in dB of an effect played at `volume`, and of the music, at the
// default levels.
double effectGainDb(int volume);
double musicGainDb();

// The entry of kPlayedEffects named `name`, or nullptr.
const PlayedEffect* playedEffect(const std::string& name);

}  // namespace audiogen
