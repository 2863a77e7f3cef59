#include "board/Cell.h"

namespace {

// First and last atlas frame of each kind (rows) and colour (columns);
// black drops are kind 3, colour 5.
constexpr FrameRange kNoFrames{0, 0};
constexpr FrameRange kDropFrames[5][6] = {
    {{180, 183}, {185, 188}, {190, 193}, {195, 198}, {200, 203}, kNoFrames},
    {{184, 184}, {189, 189}, {194, 194}, {199, 199}, {204, 204}, kNoFrames},
    {{104, 109}, {110, 115}, {117, 122}, {123, 128}, {130, 135}, {136, 144}},
    {{20, 20}, {36, 36}, {52, 52}, {68, 68}, {80, 80}, kNoFrames},
    {{0, 3}, {4, 7}, {8, 11}, {12, 15}, {16, 19}, kNoFrames},
};
constexpr FrameRange kBlackFramesPairGame{96, 96};

}  // namespace

FrameRange dropFrames(RuleSet ruleSet, uint8_t kind, int32_t colour) {
  if (kind < 1 || kind > 5 || colour < 0 || colour > 5) return kNoFrames;
  if (ruleSet == RuleSet::pairs && kind == kBlackKind && colour == kBlackColour) return kBlackFramesPairGame;
  return kDropFrames[kind - 1][colour];
}
