// What is drawn around the two Boards: the labels and faces of the panel,
// the big-digit numbers, the win stars and the scene overlay. These only
// read the match's state (the win stars are stepped by the match flow).
#pragma once

#include <cstdint>
#include <vector>

struct MatchState;

// Where each digit of a big-digit number goes: its digit and left edge.
struct PlacedDigit {
  int digit;
  int32_t x;
};
// levelNumber centred on x 320.
std::vector<PlacedDigit> levelNumberLayout(int32_t level);
// A number whose last digit's left edge is at x, earlier digits leftwards.
std::vector<PlacedDigit> numberLayout(int32_t value, int32_t x);

// 0 for an even sceneIndex, 480 for an odd one: the row of the overlay.
int32_t sceneRow(int32_t sceneIndex);

void drawHudLabels();
void drawFaces(int32_t sceneIndex);
void drawWinStars(const MatchState& match);
void drawLevelNumber(int32_t levelNumber);
void drawNumber(int32_t value, int32_t x, int32_t y);
// The scene overlay, (0, t)-(640, t + height) at the top left.
void drawOverlay(int32_t sceneIndex, float height);
// Tiles the whole screen with the tile picture.
void drawTiles();
// The translucent Board backdrops, from row top of the backdrop down.
void drawBackdrops(float top, float alpha);
