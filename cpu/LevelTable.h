// The table of opponent and difficulty parameters, built at match set-up.
#pragma once

struct LevelTable {};
