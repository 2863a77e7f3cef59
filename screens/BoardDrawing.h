// A Board made visible: the next-pair preview, the grid, strikes, falling
// pair and fragments from the drop atlas; the water, chain, result, pause and
// countdown labels from the panel picture. These only read the Board. What
// drawing a frame moves on (the next pair's queue entry, frame repair, water
// loss, the pivot mark's fade, the chain labels' fades) is stepped by the
// match flow just before the frame is drawn, in drawing order, so a match
// without a screen plays draw for draw the same.
#pragma once

#include <array>
#include <cstdint>

class Board;
class KGraphic;
struct Cell;

constexpr int32_t kLeftBoardX = 20;
constexpr int32_t kRightBoardX = 380;

// Corner of atlas frame f (42 x 39 frames in reading order); 0, 0 when the
// atlas holds no picture.
int32_t frameSourceX(const KGraphic& atlas, int32_t frame);
int32_t frameSourceY(const KGraphic& atlas, int32_t frame);
// The atlas frame a grid drop shows: its frame plus its link shape. Linked
// drops of colour 3 with three links use spare frames 99, 101, 102, 103 so as
// not to show colour 4's first frames.
int32_t drawnFrame(const Cell& cell);

// preview: the next pair's frames, halves 0 and 1 (from previewNextPair).
void drawGrid(const Board& board, KGraphic& atlas, int32_t boardX, const std::array<int32_t, 2>& preview);
// Water game only.
void drawWater(const Board& board, KGraphic& panel, int32_t boardX);
// shown: the label's fade step of this frame said to draw it.
void drawChainFlash(const Board& board, KGraphic& panel, int32_t boardX, bool shown);
void drawBigChainFlash(const Board& board, KGraphic& panel, int32_t boardX, bool shown);
void drawResult(const Board& board, const Board& other, KGraphic& panel, int32_t boardX);
// The label sits at x + 40.
void drawPauseLabel(KGraphic& panel, int32_t x);
// number 3..0 at frame 0..51 of its showing; other numbers draw nothing.
void drawCountdown(KGraphic& panel, int32_t number, int32_t boardX, int32_t frame);
// Alpha of a countdown label at frame 0..51: 0.2 at the ends, 1 at 26.
float countdownAlpha(int32_t frame);
