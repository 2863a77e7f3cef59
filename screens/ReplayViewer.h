// Watching a recorded match in the game's window, with everything the match
// showed and played, and the controls of a player of recordings: a
// timeline with the current time and the rounds' ends, seeking by clicking
// or dragging on it and by keys (5 s back and forth, a tenth of the match
// with the digits, start and end), a frame back and forth, speeds from a
// quarter to eight times and pause; and "Play from here" (H, the pad's
// north button or its label), which plays the match on from the frame
// shown with the player on a side of their choice and records it. The
// viewer leaves at Escape, when the recording has played to its end, or
// after the match played on.
#pragma once

#include <cstdint>

#include "match/Replay.h"

void watchReplay(const Replay& replay);

// The viewer's speeds, slowest first: frames a picture shows (a
// fraction below 1).
constexpr float kViewerSpeeds[] = {0.25f, 0.5f, 1.0f, 2.0f, 4.0f, 8.0f};
constexpr int kNormalSpeed = 2;

// Match frames in `seconds` of play.
constexpr uint32_t framesOfSeconds(uint32_t seconds) { return seconds * 1000u / 14u; }
