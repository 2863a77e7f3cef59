// Grids as text, for tests and the headless tools: one line per row (top
// row first), one character per cell. '.' is empty, '#' a black drop (kind
// 3, colour 5), otherwise 'a' + (kind - 1) * 5 + colour: kind 1 is a-e,
// kind 2 f-j, kind 3 k-o, kind 4 p-t, kind 5 u-y.
#pragma once

#include <string>

#include "board/Cell.h"

char cellToChar(const Cell& cell);  // '?' for a cell no game can hold
// Sets kind, colour and the drop's frames for the rule set; false for a
// character outside the format.
bool cellFromChar(char c, RuleSet ruleSet, Cell& cell);

// Eleven lines of six characters, each ending in '\n'.
std::string gridToText(const Grid& grid);
// Reads eleven rows of six characters; blanks around rows and blank lines
// are ignored. Every cell gets the state of a freshly settled drop. On
// failure the grid is left unchanged and false is returned.
bool gridFromText(const std::string& text, RuleSet ruleSet, Grid& grid);
