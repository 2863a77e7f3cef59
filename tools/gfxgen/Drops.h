// The drops of the Boards. Every colour carries its own symbol (heart,
// clover, diamond, star, moon) so that the colours are told apart by shape
// too; every kind has its own outline (orb, cut gem, jelly, block, bubble).
#pragma once

#include <cairo.h>

#include "tools/gfxgen/Paint.h"

namespace gfx {

constexpr int kCellW = 40;
constexpr int kCellH = 38;

Rgb dropColour(int colour);
// Symbol of a colour centred on (cx, cy), about 2 * r across, as a path.
void symbolPath(cairo_t* cr, int colour, double cx, double cy, double r);

// One drop in the 40 x 38 cell whose top left is the current origin.
// phase 0 is the drop at rest; other phases are its animation steps.
void drawOrb(cairo_t* cr, int colour, int phase);      // kind 1
void drawGem(cairo_t* cr, int colour);                 // kind 2
void drawJelly(cairo_t* cr, int colour, int phase);    // kind 3, 6 phases
void drawBlock(cairo_t* cr, int colour, int link);     // kind 4, link shape 0..15
void drawBubble(cairo_t* cr, int colour, int phase);   // kind 5, 4 phases
void drawBlackDrop(cairo_t* cr, double glow);
void drawStruckDrop(cairo_t* cr);
// The white outline the pivot of the falling pair pulses with.
void drawMark(cairo_t* cr, int kind);

// Strikes: thunder 0..19 (its first nine steps are the black drop's own
// crackle), scissors 0..4 and the cut drop under them 0..2.
void drawThunder(cairo_t* cr, int step);
void drawScissors(cairo_t* cr, int step);
void drawCutDrop(cairo_t* cr, int step);

// The arrow pointer of the match screen (40 x 42), tip near the top left.
void drawPointer(cairo_t* cr, double x, double y, double scale, Rgb body);

}  // namespace gfx
