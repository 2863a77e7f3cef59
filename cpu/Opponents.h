// The ladder's computer opponents are numbered 1 to kLastOpponent.
#pragma once

constexpr int kLastOpponent = 10;
