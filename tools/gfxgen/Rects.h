// Every rectangle the game cuts from its pictures, and the size of each
// picture. The generator draws into these rectangles; the data test checks
// the written files against the same table.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace gfx {

// Source rectangle (x1, y1)-(x2, y2): the game draws x1 <= x < x2, y1 <= y < y2.
struct Rect {
  int x1, y1, x2, y2;
  const char* name;
  int width() const { return x2 - x1; }
  int height() const { return y2 - y1; }
};

struct PictureSize {
  int width, height;
};

// --- Menu sprites: data/gfx/crops.tga ---------------------------------------
constexpr PictureSize kCropsSize{1024, 544};

namespace crops {
constexpr Rect kTitleLeft{1, 1, 280, 71, "title left"};
constexpr Rect kTitleRight{280, 1, 590, 71, "title right"};
constexpr Rect kCornerLabel{592, 1, 667, 14, "corner label"};
constexpr Rect kReplayHint{460, 442, 700, 458, "replay hint"};
constexpr Rect kCursor{706, 0, 747, 46, "cursor"};
constexpr Rect kOnePlayer{1, 219, 352, 246, "1 player"};
constexpr Rect kTwoPlayers{1, 250, 224, 278, "2 players"};
constexpr Rect kOptions{671, 177, 826, 204, "options"};
constexpr Rect kQuit{829, 177, 921, 204, "quit"};
constexpr Rect kBack{924, 177, 1020, 202, "back"};
constexpr Rect kMusicLabel{227, 250, 340, 278, "music"};
constexpr Rect kSoundLabel{344, 250, 419, 278, "sound"};
constexpr Rect kSliderTrack{197, 177, 388, 215, "slider"};
constexpr Rect kLevelBar{32, 183, 158, 203, "level bar"};  // full, 14 steps of 9
constexpr Rect kSceneryLabel{671, 208, 764, 236, "scenery"};
constexpr Rect kRandomScenery{829, 239, 976, 337, "random"};
constexpr Rect kArrowPrev{750, 1, 789, 45, "prev"};
constexpr Rect kArrowNext{792, 1, 831, 45, "next"};
constexpr std::array<Rect, 3> kCaptions{{
    {2, 374, 302, 432, "caption 0"},
    {333, 374, 537, 432, "caption 1"},
    {582, 374, 783, 432, "caption 2"},
}};
constexpr std::array<Rect, 3> kGameTypeButtons{{
    {230, 281, 382, 308, "type 0"},
    {387, 281, 485, 307, "type 1"},
    {490, 281, 613, 308, "type 2"},
}};
constexpr std::array<Rect, 3> kGameTypePictures{{
    {2, 440, 149, 538, "type 0 pic"},
    {153, 440, 301, 538, "type 1 pic"},
    {305, 440, 454, 538, "type 2 pic"},
}};
constexpr Rect kDifficultyLabel{616, 280, 825, 309, "difficulty"};
constexpr std::array<Rect, 3> kDifficultyButtons{{
    {1, 311, 104, 340, "easy"},
    {105, 311, 257, 340, "medium"},
    {258, 311, 364, 340, "hard"},
}};
constexpr Rect kGroupCaption1{1, 342, 340, 371, "group 1"};
constexpr Rect kGroupCaption2{340, 342, 700, 371, "group 2"};
constexpr std::array<Rect, 4> kGroupButtons{{
    {774, 210, 800, 235, "2"},
    {815, 210, 841, 235, "3"},
    {853, 210, 879, 235, "4"},
    {893, 210, 920, 235, "5"},
}};
constexpr Rect kSetupTitle{2, 281, 225, 308, "setup title"};
constexpr Rect kPlayA{392, 176, 528, 233, "play A"};
constexpr Rect kPlayB{531, 176, 667, 234, "play B"};
// Small digits share rows 16..30; column x1..x2 per digit.
constexpr int kSmallDigitTop = 16;
constexpr int kSmallDigitBottom = 30;
constexpr std::array<std::array<int, 2>, 10> kSmallDigitColumns{{
    {592, 603}, {604, 612}, {612, 624}, {624, 636}, {636, 646},
    {646, 658}, {658, 669}, {669, 679}, {679, 690}, {690, 701},
}};
inline Rect thumbnail(int s) { return {152 * s + 1, 73, 152 * s + 149, 173, "thumbnail"}; }
inline Rect smallDigit(int d) {
  return {kSmallDigitColumns[d][0], kSmallDigitTop, kSmallDigitColumns[d][1], kSmallDigitBottom,
          "digit"};
}

// Every rectangle of the sheet, the level bar at its full length.
inline std::vector<Rect> all() {
  std::vector<Rect> v{kTitleLeft, kTitleRight, kCornerLabel, kReplayHint, kCursor, kOnePlayer, kTwoPlayers,
                      kOptions, kQuit, kBack, kMusicLabel, kSoundLabel, kSliderTrack, kLevelBar,
                      kSceneryLabel, kRandomScenery, kArrowPrev, kArrowNext, kDifficultyLabel,
                      kGroupCaption1, kGroupCaption2, kSetupTitle, kPlayA, kPlayB};
  for (const auto* list : {&kCaptions, &kGameTypeButtons, &kGameTypePictures, &kDifficultyButtons})
    v.insert(v.end(), list->begin(), list->end());
  v.insert(v.end(), kGroupButtons.begin(), kGroupButtons.end());
  for (int s = 0; s < 6; ++s) v.push_back(thumbnail(s));
  for (int d = 0; d < 10; ++d) v.push_back(smallDigit(d));
  return v;
}
}  // namespace crops

// --- Controls screen: data/gfx/controls.tga ----------------------------------
constexpr PictureSize kControlsSize{1024, 512};

namespace controls {
// Lettering for key names: printable ASCII (32..126) and Latin-1 (160..255),
// one glyph per cell, 32 cells a row; controls-font.txt gives each glyph's
// columns inside its cell.
constexpr int kGlyphCellWidth = 30;
constexpr int kGlyphCellHeight = 28;
constexpr int kGlyphsPerRow = 32;
constexpr int kGlyphRows = 6;
inline int glyphIndex(unsigned code) { return code < 128 ? int(code) - 32 : int(code) - 160 + 96; }
inline Rect glyphCell(int index) {
  const int x = (index % kGlyphsPerRow) * kGlyphCellWidth, y = (index / kGlyphsPerRow) * kGlyphCellHeight;
  return {x, y, x + kGlyphCellWidth, y + kGlyphCellHeight, "glyph"};
}
constexpr Rect kTitle{2, 176, 226, 204, "controls title"};
constexpr std::array<Rect, 3> kSeatTabs{{
    {230, 176, 400, 204, "one player"},
    {404, 176, 600, 204, "left player"},
    {604, 176, 800, 204, "right player"},
}};
constexpr std::array<Rect, 5> kActions{{
    {2, 210, 172, 238, "slide left"},
    {176, 210, 346, 238, "slide right"},
    {350, 210, 520, 238, "drop"},
    {524, 210, 694, 238, "turn"},
    {698, 210, 868, 238, "second turn"},
}};
constexpr Rect kKeysHeader{872, 210, 952, 238, "keys"};
constexpr Rect kPadHeader{956, 210, 1022, 238, "pad"};
constexpr Rect kKeyPlate{2, 244, 142, 272, "key plate"};
constexpr Rect kClashPlate{146, 244, 286, 272, "clash plate"};
constexpr Rect kFocusFrame{290, 242, 434, 274, "focus frame"};
constexpr Rect kReset{440, 244, 640, 272, "reset"};
constexpr Rect kControlsButton{644, 244, 794, 272, "controls"};
constexpr Rect kDialogShown{2, 278, 262, 306, "dialog shown"};
constexpr Rect kDialogSkipped{266, 278, 526, 306, "dialog skipped"};
constexpr Rect kPressPrompt{530, 278, 900, 306, "press"};
constexpr Rect kClashWarning{2, 312, 250, 340, "clash"};
constexpr Rect kHint{254, 312, 700, 340, "hint"};
// The replays screen and the replay viewer's controls.
constexpr Rect kReplaysTitle{2, 346, 226, 374, "replays title"};
constexpr Rect kRecordingRow{2, 378, 602, 414, "recording row"};
constexpr Rect kKeptMark{606, 378, 640, 414, "kept mark"};
constexpr Rect kWatch{644, 378, 774, 406, "watch"};
constexpr Rect kKeep{778, 378, 908, 406, "keep"};
constexpr Rect kUnkeep{2, 418, 132, 446, "unkeep"};
constexpr Rect kDelete{136, 418, 266, 446, "delete"};
constexpr Rect kDeleteYes{270, 418, 430, 446, "delete yes"};
constexpr Rect kDeleteNo{434, 418, 534, 446, "delete no"};
constexpr Rect kDeleteQuestion{538, 418, 898, 446, "delete question"};
constexpr Rect kWhite{906, 418, 922, 434, "white"};
constexpr Rect kTimelineKnob{926, 418, 946, 446, "timeline knob"};
constexpr Rect kReplaysHint{2, 450, 640, 478, "replays hint"};
constexpr Rect kNoRecordings{644, 450, 1022, 478, "no recordings"};
constexpr Rect kViewerHint{2, 482, 640, 510, "viewer hint"};

inline std::vector<Rect> all() {
  std::vector<Rect> v{kTitle,        kKeysHeader,    kPadHeader,    kKeyPlate,      kClashPlate,
                      kFocusFrame,   kReset,         kControlsButton, kDialogShown, kDialogSkipped,
                      kPressPrompt,  kClashWarning,  kHint,
                      kReplaysTitle, kRecordingRow,  kKeptMark,     kWatch,         kKeep,
                      kUnkeep,       kDelete,        kDeleteYes,    kDeleteNo,      kDeleteQuestion,
                      kWhite,        kTimelineKnob,  kReplaysHint,  kNoRecordings,  kViewerHint};
  v.insert(v.end(), kSeatTabs.begin(), kSeatTabs.end());
  v.insert(v.end(), kActions.begin(), kActions.end());
  return v;
}
}  // namespace controls

// --- Online notes: data/gfx/online.tga ---------------------------------------
constexpr PictureSize kOnlineNotesSize{512, 288};

namespace notes {
constexpr Rect kWaiting{0, 0, 400, 52, "waiting"};
constexpr Rect kDeclined{0, 64, 400, 116, "declined"};
constexpr Rect kLeft{0, 128, 400, 180, "left"};
// The main menu's way online, lettered like its replay hint.
constexpr Rect kMenuEntry{0, 192, 240, 208, "menu entry"};
// A watcher's wait for the match it follows.
constexpr Rect kWatchWaiting{0, 224, 400, 276, "watcher waiting"};
inline std::vector<Rect> all() { return {kWaiting, kDeclined, kLeft, kMenuEntry, kWatchWaiting}; }
}  // namespace notes

// --- Menu background: data/gfx/mainscreen.tga --------------------------------
constexpr PictureSize kScreenSize{640, 480};

// --- Match panels: data/gfx/panel1.tga .. panel3.tga -------------------------
constexpr PictureSize kPanelSize{1024, 1024};

namespace panel {
constexpr Rect kOverlayEven{0, 0, 640, 480, "overlay even"};
constexpr Rect kOverlayOdd{0, 480, 640, 960, "overlay odd"};
constexpr Rect kBackdrop{641, 0, 882, 421, "backdrop"};
constexpr Rect kWaterStrip{641, 422, 879, 581, "water"};  // 2-wide strips 641+2k..643+2k, k 0..118
constexpr Rect kLoading{645, 585, 834, 641, "loading"};
constexpr Rect kScoreLeft{657, 772, 763, 797, "score L"};
constexpr Rect kScoreRight{778, 772, 888, 797, "score R"};
constexpr Rect kEmblem{981, 774, 1016, 794, "emblem"};
constexpr Rect kTopLabel{903, 772, 969, 797, "top"};
constexpr Rect kLevelLabel{654, 803, 738, 829, "level"};
constexpr Rect kWinStar{981, 813, 1007, 837, "star"};
constexpr Rect kQuestion{827, 916, 1020, 965, "question"};
constexpr Rect kAnswerRematch{838, 973, 918, 1012, "yes"};
constexpr Rect kAnswerEnd{940, 974, 998, 1012, "no"};
// Inside the yes button: its fill, which the game stretches into the
// question's plate.
constexpr Rect kQuestionPlateSlice{839, 976, 841, 1008, "plate slice"};
constexpr Rect kRoundLost{889, 444, 1020, 512, "lost"};
constexpr Rect kRoundWon{889, 510, 1020, 578, "won"};
constexpr Rect kChain2{844, 585, 1022, 651, "chain 2"};
constexpr Rect kChain3{652, 828, 879, 905, "chain 3+"};
constexpr Rect kPause{888, 847, 1010, 894, "pause"};
// Shown by the replay viewer under the faces, between the score bars.
constexpr Rect kReplayLabel{884, 2, 1000, 32, "replay"};
constexpr std::array<Rect, 4> kCountdown{{
    {649, 904, 819, 1012, "go"},
    {837, 656, 907, 758, "1"},
    {750, 655, 823, 758, "2"},
    {660, 655, 730, 758, "3"},
}};
// Face frames inside each overlay, t = 0 (even scene) or 480 (odd scene).
inline Rect faceFrameTop(int t) { return {269, t + 197, 374, t + 292, "face frame 1"}; }
inline Rect faceFrameBottom(int t) { return {269, t + 325, 374, t + 420, "face frame 2"}; }
constexpr int kBigDigitTop = 803;
constexpr int kBigDigitBottom = 829;
constexpr std::array<std::array<int, 2>, 10> kBigDigitColumns{{
    {749, 768}, {771, 786}, {789, 805}, {810, 828}, {831, 848},
    {851, 870}, {872, 891}, {892, 911}, {913, 932}, {935, 954},
}};
inline Rect bigDigit(int d) {
  return {kBigDigitColumns[d][0], kBigDigitTop, kBigDigitColumns[d][1], kBigDigitBottom, "digit"};
}

// Every sprite rectangle of a panel (the overlays and face frames apart).
inline std::vector<Rect> sprites() {
  std::vector<Rect> v{kBackdrop, kWaterStrip, kLoading, kScoreLeft, kScoreRight, kEmblem,
                      kTopLabel, kLevelLabel, kWinStar, kQuestion, kAnswerRematch, kAnswerEnd,
                      kRoundLost, kRoundWon, kChain2, kChain3, kPause, kReplayLabel};
  v.insert(v.end(), kCountdown.begin(), kCountdown.end());
  for (int d = 0; d < 10; ++d) v.push_back(bigDigit(d));
  return v;
}
inline std::vector<Rect> all() {
  std::vector<Rect> v{kOverlayEven, kOverlayOdd};
  for (int t : {0, 480}) {
    v.push_back(faceFrameTop(t));
    v.push_back(faceFrameBottom(t));
  }
  for (const Rect& r : sprites()) v.push_back(r);
  return v;
}
}  // namespace panel

// --- Tiles: data/gfx/tile1.tga .. tile6.tga ----------------------------------
constexpr PictureSize kTileSize{128, 128};

// --- Faces: you.tga, you2.tga, cpu1.tga .. cpu11.tga -------------------------
constexpr PictureSize kFaceSize{105, 95};

// --- Drop atlas: data/gfx/megaplanche.tga ------------------------------------
constexpr PictureSize kAtlasSize{1024, 1024};

namespace atlas {
constexpr int kFrameWidth = 42;
constexpr int kFrameHeight = 39;
constexpr int kColumns = kAtlasSize.width / kFrameWidth;
constexpr int kLastFrame = 227;
constexpr Rect kMatchCursor{57, 670, 97, 712, "match cursor"};

inline int frameX(int f) { return (f % kColumns) * kFrameWidth; }
inline int frameY(int f) { return (f / kColumns) * kFrameHeight; }
// The part of a frame the Boards show: grid cells read x + 2 .. x + 42 and
// falling halves x + 1 .. x + 41, both y + 1 .. y + 39.
inline Rect frameRect(int f) { return {frameX(f) + 1, frameY(f) + 1, frameX(f) + 42, frameY(f) + 39, "frame"}; }

// Kind-4 drops draw linked shapes from frame base + link; colour 3's last four
// shapes live in spare frames, away from colour 4's first four.
constexpr std::array<int, 5> kKind4Base{20, 36, 52, 68, 80};
constexpr std::array<int, 4> kColour3HighLinks{99, 101, 102, 103};
inline int kind4Frame(int colour, int link) {
  if (colour == 3 && link >= 12) return kColour3HighLinks[link - 12];
  return kKind4Base[colour] + link;
}
constexpr std::array<int, 5> kKind1First{180, 185, 190, 195, 200};  // 4 frames each
constexpr std::array<int, 5> kKind2Frame{184, 189, 194, 199, 204};
constexpr std::array<int, 5> kKind3First{104, 110, 117, 123, 130};  // 6 frames each
constexpr std::array<int, 5> kKind5First{0, 4, 8, 12, 16};          // 4 frames each
constexpr int kBlackStill = 96;
constexpr int kMarkKind5 = 97;
constexpr int kMarkKind4 = 98;
constexpr int kStruck = 100;
constexpr int kThunderFirst = 136;  // 136..144 also the black drop's animation
constexpr int kThunderLast = 155;
constexpr int kMarkKind3 = 156;
constexpr int kScissorsFirst = 157;
constexpr int kScissorsLast = 161;
constexpr int kUnderFirst = 162;
constexpr int kUnderLast = 164;
constexpr int kMarkKind1 = 168;  // + colour
constexpr int kMarkKind2 = 173;  // + colour

// Every frame the game can show.
inline std::array<bool, kLastFrame + 1> usedFrames() {
  std::array<bool, kLastFrame + 1> used{};
  for (int c = 0; c < 5; ++c) {
    for (int i = 0; i < 4; ++i) used[kKind1First[c] + i] = used[kKind5First[c] + i] = true;
    used[kKind2Frame[c]] = true;
    for (int i = 0; i < 6; ++i) used[kKind3First[c] + i] = true;
    for (int l = 0; l < 16; ++l) used[kind4Frame(c, l)] = true;
    used[kMarkKind1 + c] = used[kMarkKind2 + c] = true;
  }
  for (int f : {kBlackStill, kMarkKind5, kMarkKind4, kStruck, kMarkKind3}) used[f] = true;
  for (int f = kThunderFirst; f <= kUnderLast; ++f) used[f] = true;
  return used;
}
}  // namespace atlas

}  // namespace gfx
