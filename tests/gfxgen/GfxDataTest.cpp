// The generated pictures, read the way the game reads them: every rectangle
// the game cuts lies inside its picture and shows something, nothing is
// drawn outside the rectangles, the drop atlas holds every frame the Boards
// show, and the generator writes the same bytes every time.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "tools/gfxgen/Rects.h"

#include "engine/JpegReader.h"
#include "engine/PictureBuffer.h"
#include "engine/TgaReader.h"

namespace {

using gfx::Rect;

const std::string kData = VESSA_DATA_DIR;

std::vector<uint8_t> fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A picture as the texture sees it: upright RGBA texels.
struct Texels {
  int width = 0, height = 0, bits = 0;
  std::vector<uint8_t> rgba;
  uint8_t alpha(int x, int y) const { return rgba[(static_cast<size_t>(y) * width + x) * 4 + 3]; }
  uint32_t colour(int x, int y) const {
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return p[0] << 16 | p[1] << 8 | p[2];
  }
};

Texels load(const std::string& name) {
  std::string path = kData + "/gfx/" + name;
  std::vector<uint8_t> raw = fileBytes(path);
  Texels t;
  EXPECT_GE(raw.size(), 18u) << name;
  if (raw.size() < 18) return t;
  // The loader reads only width, height and depth; the rest of the header
  // must say what the pixels really are.
  EXPECT_EQ(raw[0], 0) << name << ": image ID";
  EXPECT_EQ(raw[1], 0) << name << ": colour map";
  EXPECT_EQ(raw[2], 2) << name << ": uncompressed true colour";
  EXPECT_EQ(raw[17] & 0x30, 0x20) << name << ": top row first, as the origin bit says";
  PictureBuffer picture = ReadWholeFile(path.c_str(), false);
  EXPECT_TRUE(picture) << name;
  if (!picture || !CheckPicture(picture, path.c_str(), false)) {
    ADD_FAILURE() << name << " refused by the loader";
    return t;
  }
  t.width = picture.Width();
  t.height = picture.Height();
  t.bits = picture.BitsPerPixel();
  TextureLayout layout{true, t.width, t.height};
  t.rgba.assign(static_cast<size_t>(t.width) * t.height * 4, 0);
  BuildTexels(picture, layout, t.rgba.data());
  return t;
}

bool inside(const Texels& t, const Rect& r) {
  return r.x1 >= 0 && r.y1 >= 0 && r.x2 <= t.width && r.y2 <= t.height && r.x1 < r.x2 && r.y1 < r.y2;
}

int shownPixels(const Texels& t, const Rect& r) {
  int n = 0;
  for (int y = r.y1; y < r.y2; ++y)
    for (int x = r.x1; x < r.x2; ++x) n += t.alpha(x, y) != 0;
  return n;
}

// Every rectangle fits and shows a fair part of itself, not a stray pixel.
void expectDrawn(const Texels& t, const std::vector<Rect>& rects, const std::string& picture) {
  for (const Rect& r : rects) {
    ASSERT_TRUE(inside(t, r)) << picture << ": " << r.name << " outside the picture";
    int area = r.width() * r.height();
    EXPECT_GE(shownPixels(t, r) * 10, area) << picture << ": " << r.name << " (" << r.x1 << ", " << r.y1
                                             << ") nearly empty";
  }
}

// Rectangles that share rows or columns keep the shared part empty, and
// nothing shows outside all rectangles.
void expectContained(const Texels& t, const std::vector<Rect>& rects, const std::string& picture) {
  std::vector<uint8_t> covered(static_cast<size_t>(t.width) * t.height, 0);
  for (const Rect& r : rects)
    for (int y = r.y1; y < r.y2; ++y)
      for (int x = r.x1; x < r.x2; ++x) ++covered[static_cast<size_t>(y) * t.width + x];
  int outside = 0, shared = 0;
  for (int y = 0; y < t.height; ++y)
    for (int x = 0; x < t.width; ++x) {
      uint8_t c = covered[static_cast<size_t>(y) * t.width + x];
      if (t.alpha(x, y) == 0) continue;
      outside += c == 0;
      shared += c > 1;
    }
  EXPECT_EQ(outside, 0) << picture << ": pixels drawn outside every rectangle";
  EXPECT_EQ(shared, 0) << picture << ": pixels drawn where two rectangles meet";
}

TEST(GfxData, MenuSpritesHoldEveryRectangle) {
  Texels t = load("crops.tga");
  ASSERT_EQ(t.bits, 32);
  EXPECT_EQ(t.width, gfx::kCropsSize.width);
  expectDrawn(t, gfx::crops::all(), "crops");
  expectContained(t, gfx::crops::all(), "crops");
  // The level bar is drawn opaque: it must be solid to its last column.
  const Rect& bar = gfx::crops::kLevelBar;
  EXPECT_EQ(shownPixels(t, bar), bar.width() * bar.height());
}

// Button captions stay inside their plates: no caption-white in the rows of
// the plate's rim. The difficulty plates, laid edge to edge by the game,
// keep their outer columns clear so a gap shows between them.
TEST(GfxData, CaptionsSitInsideTheirPlates) {
  Texels t = load("crops.tga");
  ASSERT_EQ(t.width, gfx::kCropsSize.width);
  auto captionWhite = [&](int x, int y) {
    const uint32_t c = t.colour(x, y);
    return t.alpha(x, y) == 255 && std::min({c >> 16 & 0xff, c >> 8 & 0xff, c & 0xff}) >= 215;
  };
  std::vector<Rect> plates{gfx::crops::kOnePlayer, gfx::crops::kTwoPlayers, gfx::crops::kOptions,
                           gfx::crops::kQuit, gfx::crops::kBack};
  for (const auto* list : {&gfx::crops::kGameTypeButtons, &gfx::crops::kDifficultyButtons})
    plates.insert(plates.end(), list->begin(), list->end());
  for (const Rect& r : plates) {
    int spilled = 0;
    for (int y = r.y1; y < r.y1 + 5; ++y)
      for (int x = r.x1; x < r.x2; ++x) spilled += captionWhite(x, y);
    EXPECT_EQ(spilled, 0) << r.name << ": caption reaches the plate's rim";
  }
  for (const Rect& r : gfx::crops::kDifficultyButtons) {
    EXPECT_EQ(shownPixels(t, {r.x1, r.y1, r.x1 + 3, r.y2, ""}), 0) << r.name << " left edge";
    EXPECT_EQ(shownPixels(t, {r.x2 - 3, r.y1, r.x2, r.y2, ""}), 0) << r.name << " right edge";
  }
}

TEST(GfxData, PanelsHoldEveryRectangle) {
  for (int p = 1; p <= 3; ++p) {
    std::string name = "panel" + std::to_string(p) + ".tga";
    Texels t = load(name);
    ASSERT_EQ(t.bits, 32) << name;
    expectDrawn(t, gfx::panel::all(), name);
    // Overlays carry their face frames, so sprites alone are tested for overlap.
    std::vector<Rect> layout = gfx::panel::sprites();
    layout.push_back(gfx::panel::kOverlayEven);
    layout.push_back(gfx::panel::kOverlayOdd);
    expectContained(t, layout, name);
    // The face frames leave a window for the face.
    for (int top : {0, 480})
      for (const Rect& f : {gfx::panel::faceFrameTop(top), gfx::panel::faceFrameBottom(top)}) {
        EXPECT_EQ(t.alpha(f.x1 + 50, f.y1 + 45), 0) << name << " " << f.name;
        EXPECT_GT(t.alpha(f.x1 + 2, f.y1 + 45), 0) << name << " " << f.name;
      }
  }
}

double luminance(uint32_t rgb) {
  return 0.299 * (rgb >> 16 & 0xff) + 0.587 * (rgb >> 8 & 0xff) + 0.114 * (rgb & 0xff);
}

// `over` laid on `under` with the texel's alpha times `alpha`.
uint32_t blend(uint32_t under, const Texels& t, int x, int y, double alpha = 1.0) {
  const double a = t.alpha(x, y) / 255.0 * alpha;
  const uint32_t over = t.colour(x, y);
  uint32_t out = 0;
  for (int shift : {16, 8, 0}) {
    const double c = (over >> shift & 0xff) * a + (under >> shift & 0xff) * (1 - a);
    out |= static_cast<uint32_t>(c + 0.5) << shift;
  }
  return out;
}

// At a round's end the results are drawn into the wells, then the curtain
// (the backdrop at 40%) falls over them, then the scene's overlay. The
// brightest pixels of each label must keep three quarters of their
// brightness at every point of the curtain's fall.
TEST(GfxData, RoundResultsReadThroughCurtainAndOverlay) {
  struct Result {
    Rect label;
    int offset;  // from the well's left edge
  };
  const Result results[] = {{gfx::panel::kRoundWon, 70}, {gfx::panel::kRoundLost, 65}};
  const Rect& curtain = gfx::panel::kBackdrop;
  constexpr int kLabelY = 150, kWellTop = 20;
  for (int p = 1; p <= 3; ++p) {
    std::string name = "panel" + std::to_string(p) + ".tga";
    Texels t = load(name);
    ASSERT_EQ(t.width, gfx::kPanelSize.width) << name;
    for (int overlayTop : {0, 480})
      for (int well : {20, 380})
        for (const Result& r : results)
          for (bool curtainDown : {false, true}) {
            double art = 0, shown = 0;
            for (int y = r.label.y1; y < r.label.y2; ++y)
              for (int x = r.label.x1; x < r.label.x2; ++x) {
                if (t.alpha(x, y) != 255) continue;
                const int sx = well + r.offset + x - r.label.x1, sy = kLabelY + y - r.label.y1;
                uint32_t screen = t.colour(x, y);
                art = std::max(art, luminance(screen));
                if (curtainDown) screen = blend(screen, t, curtain.x1 + sx - well, curtain.y1 + sy - kWellTop, 0.4);
                screen = blend(screen, t, sx, overlayTop + sy);
                shown = std::max(shown, luminance(screen));
              }
            EXPECT_GE(shown, art * 0.75) << name << " overlay " << overlayTop << " well " << well << " "
                                         << r.label.name << (curtainDown ? " under the curtain" : "");
          }
  }
}

// The rematch question's plate hides the match behind it: the question, the
// answers' backing, and the column the game stretches under the answers.
TEST(GfxData, RematchPlateIsOpaque) {
  const Rect& q = gfx::panel::kQuestion;
  const Rect underAnswers{839, 976, 841, 1008, "under the answers"};
  for (int p = 1; p <= 3; ++p) {
    std::string name = "panel" + std::to_string(p) + ".tga";
    Texels t = load(name);
    ASSERT_EQ(t.width, gfx::kPanelSize.width) << name;
    const uint32_t plate = t.colour(gfx::panel::kAnswerRematch.x1, gfx::panel::kAnswerRematch.y1);
    constexpr int kCorner = 12;  // the plate's top corners are round
    auto seeThrough = [&](const Rect& r, int skipTopCorners) {
      int count = 0;
      for (int y = r.y1; y < r.y2; ++y)
        for (int x = r.x1; x < r.x2; ++x) {
          const bool corner = y < r.y1 + skipTopCorners && (x < r.x1 + skipTopCorners || x >= r.x2 - skipTopCorners);
          count += !corner && t.alpha(x, y) != 255;
        }
      return count;
    };
    EXPECT_EQ(seeThrough(q, kCorner), 0) << name << " question";
    EXPECT_EQ(seeThrough(gfx::panel::kAnswerRematch, 0), 0) << name << " yes";
    EXPECT_EQ(seeThrough(gfx::panel::kAnswerEnd, 0), 0) << name << " no";
    for (int y = underAnswers.y1; y < underAnswers.y2; ++y)
      for (int x = underAnswers.x1 - 1; x <= underAnswers.x2; ++x)  // the filter reads one texel either side
        ASSERT_EQ(t.colour(x, y), plate) << name << " " << x << "," << y;
  }
}

// The countdown and the chain labels are drawn faded in and out over the
// wells. Their fill stays warm and saturated up to its top (a white shine
// made the figures pale grey), and at 60% it stands well apart from every
// scenery's background, its lightest parts and its flood water.
TEST(GfxData, CountdownAndChainLabelsStandOutOverEveryScenery) {
  std::vector<Rect> labels(gfx::panel::kCountdown.begin(), gfx::panel::kCountdown.end());
  labels.push_back(gfx::panel::kChain2);
  labels.push_back(gfx::panel::kChain3);
  const Rect& water = gfx::panel::kWaterStrip;
  using Colour = std::array<double, 3>;
  auto rgb = [](uint32_t c) { return Colour{double(c >> 16 & 0xff), double(c >> 8 & 0xff), double(c & 0xff)}; };
  auto meanOf = [](const std::vector<Colour>& cs) {
    Colour m{};
    for (const Colour& c : cs)
      for (int i = 0; i < 3; ++i) m[i] += c[i] / cs.size();
    return m;
  };
  auto lum = [](const Colour& c) { return 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2]; };
  for (int scene = 0; scene < 6; ++scene) {
    const std::string panelName = "panel" + std::to_string(scene / 2 + 1) + ".tga";
    Texels panel = load(panelName);
    Texels tile = load("tile" + std::to_string(scene + 1) + ".tga");
    ASSERT_EQ(panel.width, gfx::kPanelSize.width) << panelName;
    ASSERT_GT(tile.width, 0);
    std::vector<Colour> tilePixels, waterPixels;
    for (int y = 0; y < tile.height; ++y)
      for (int x = 0; x < tile.width; ++x) tilePixels.push_back(rgb(tile.colour(x, y)));
    for (int y = water.y1 + 8; y < water.y2 - 20; ++y)
      for (int x = water.x1; x < water.x2; ++x) waterPixels.push_back(rgb(panel.colour(x, y)));
    const Colour tileMean = meanOf(tilePixels);
    std::sort(tilePixels.begin(), tilePixels.end(), [&](const Colour& a, const Colour& b) { return lum(a) < lum(b); });
    const Colour tileLight = tilePixels[tilePixels.size() * 9 / 10];
    Colour flood = meanOf(waterPixels);
    for (int i = 0; i < 3; ++i) flood[i] = flood[i] * 0.5 + tileMean[i] * 0.5;  // the water is drawn at half
    for (const Rect& r : labels) {
      std::vector<std::pair<int, Colour>> fill;  // the letters' inside, not their dark outline
      for (int y = r.y1; y < r.y2; ++y)
        for (int x = r.x1; x < r.x2; ++x)
          if (panel.alpha(x, y) == 255 && lum(rgb(panel.colour(x, y))) > 120) fill.push_back({y, rgb(panel.colour(x, y))});
      ASSERT_GT(fill.size(), 100u) << panelName << " " << r.name;
      const int top = fill.front().first, middle = (top + fill.back().first) / 2;
      std::vector<Colour> upper, all;
      for (const auto& f : fill) {
        all.push_back(f.second);
        if (f.first < middle) upper.push_back(f.second);
      }
      const Colour u = meanOf(upper);
      const double saturation = (*std::max_element(u.begin(), u.end()) - *std::min_element(u.begin(), u.end())) /
                                *std::max_element(u.begin(), u.end());
      EXPECT_GE(saturation, 0.4) << panelName << " " << r.name << ": pale upper half";
      EXPECT_GT(u[0], u[2] + 45) << panelName << " " << r.name << ": not warm";
      const Colour ink = meanOf(all);
      for (const Colour& under : {tileMean, tileLight, flood}) {
        double distance = 0;
        for (int i = 0; i < 3; ++i) distance += std::pow((ink[i] * 0.6 + under[i] * 0.4) - under[i], 2);
        EXPECT_GE(std::sqrt(distance), 90) << "scenery " << scene << " " << r.name << " over (" << under[0] << ", "
                                           << under[1] << ", " << under[2] << ")";
      }
    }
  }
}

TEST(GfxData, AtlasHoldsEveryFrameTheBoardsShow) {
  Texels t = load("megaplanche.tga");
  ASSERT_EQ(t.bits, 32);
  ASSERT_EQ(t.width / gfx::atlas::kFrameWidth, gfx::atlas::kColumns);
  auto used = gfx::atlas::usedFrames();
  for (int f = 0; f <= gfx::atlas::kLastFrame; ++f) {
    Rect r = gfx::atlas::frameRect(f);
    ASSERT_TRUE(inside(t, r)) << "frame " << f;
    Rect whole{gfx::atlas::frameX(f), gfx::atlas::frameY(f), gfx::atlas::frameX(f) + 42,
               gfx::atlas::frameY(f) + 39, ""};
    if (used[f]) {
      EXPECT_GT(shownPixels(t, r), 200) << "frame " << f << " is not drawn";
    } else {
      EXPECT_EQ(shownPixels(t, whole), 0) << "spare frame " << f << " is drawn";
    }
    // Grid cells read one column into the next frame: its first two columns
    // and its top row stay empty.
    EXPECT_EQ(shownPixels(t, {whole.x1, whole.y1, whole.x1 + 2, whole.y2, ""}), 0) << "frame " << f;
    EXPECT_EQ(shownPixels(t, {whole.x1, whole.y1, whole.x2, whole.y1 + 1, ""}), 0) << "frame " << f;
  }
  expectDrawn(t, {gfx::atlas::kMatchCursor}, "atlas");
}

// Bubbles are airy but not clear: a see-through body turned yellow and green
// to olive over the flood's teal water.
TEST(GfxData, BubblesKeepTheirColourOverWater) {
  Texels t = load("megaplanche.tga");
  ASSERT_EQ(t.width / gfx::atlas::kFrameWidth, gfx::atlas::kColumns);
  for (int first : gfx::atlas::kKind5First)
    for (int f = first; f < first + 4; ++f) {
      const Rect r = gfx::atlas::frameRect(f);
      const double cx = r.x1 + 20, cy = r.y1 + 19;
      int clearest = 255;
      for (int y = r.y1; y < r.y2; ++y)
        for (int x = r.x1; x < r.x2; ++x)
          if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) < 10) clearest = std::min<int>(clearest, t.alpha(x, y));
      EXPECT_GE(clearest, 190) << "frame " << f;
    }
}

// Drops, strikes and effects stand free in their cells: nothing solid on the
// cell's border, where the game's cut would show it flat. Linked blocks,
// marks and the bolt striking from above reach the border on purpose.
TEST(GfxData, FreeStandingFramesStayInsideTheirCells) {
  using namespace gfx::atlas;
  Texels t = load("megaplanche.tga");
  ASSERT_EQ(t.width, gfx::kAtlasSize.width);
  std::vector<int> frames{kBlackStill, kStruck};
  for (int c = 0; c < 5; ++c) {
    for (int i = 0; i < 4; ++i) frames.insert(frames.end(), {kKind1First[c] + i, kKind5First[c] + i});
    for (int i = 0; i < 6; ++i) frames.push_back(kKind3First[c] + i);
    frames.push_back(kKind2Frame[c]);
  }
  for (int f = kThunderFirst; f <= kUnderLast; ++f) frames.push_back(f);
  for (int f : frames) {
    if (f == kMarkKind3) continue;
    const int x0 = frameX(f) + 2, y0 = frameY(f) + 1;  // the 40 x 38 cell
    const bool strikeFromAbove = f >= kThunderFirst + 9 && f <= kThunderFirst + 13;
    int solid = 0;
    for (int x = x0; x < x0 + 40; ++x) solid = std::max({solid, int(t.alpha(x, y0 + 37)), strikeFromAbove ? 0 : int(t.alpha(x, y0))});
    for (int y = y0; y < y0 + 38; ++y) solid = std::max({solid, int(t.alpha(x0, y)), int(t.alpha(x0 + 39, y))});
    EXPECT_LE(solid, 128) << "frame " << f << " is cut by its cell";
  }
}

// Under red-green and blue-yellow colour blindness the five colours of
// each kind must still differ by their symbols: the pixels standing out in
// brightness from the drop's body differ between every two colours.
TEST(GfxData, SymbolsTellColoursApartUnderColourBlindness) {
  using namespace gfx::atlas;
  Texels t = load("megaplanche.tga");
  ASSERT_EQ(t.width, gfx::kAtlasSize.width);
  using Matrix = std::array<std::array<double, 3>, 3>;
  const Matrix deuteranopia{{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413},
                             {-0.011820, 0.042940, 0.968881}}};
  const Matrix tritanopia{{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602},
                           {0.004733, 0.691367, 0.303900}}};
  auto linear = [](double v) { v /= 255; return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  auto simulatedLightness = [&](uint32_t rgb, const Matrix& m) {
    const double in[3] = {linear(rgb >> 16 & 0xff), linear(rgb >> 8 & 0xff), linear(rgb & 0xff)};
    double y = 0;
    const double weight[3] = {0.2126, 0.7152, 0.0722};
    for (int r = 0; r < 3; ++r)
      y += weight[r] * std::clamp(m[r][0] * in[0] + m[r][1] * in[1] + m[r][2] * in[2], 0.0, 1.0);
    return 100 * std::cbrt(y);  // roughly perceptual
  };
  const uint32_t kWell = 0x102030;  // seen over a dark well
  struct Kind {
    const char* name;
    int (*frame)(int colour);
  };
  const Kind kinds[] = {{"orb", [](int c) { return kKind1First[c]; }},
                        {"gem", [](int c) { return kKind2Frame[c]; }},
                        {"jelly", [](int c) { return kKind3First[c]; }},
                        {"block", [](int c) { return kind4Frame(c, 0); }},
                        {"bubble", [](int c) { return kKind5First[c]; }}};
  for (const Matrix* m : {&deuteranopia, &tritanopia}) {
    const char* vision = m == &deuteranopia ? "red-green" : "blue-yellow";
    for (const Kind& k : kinds) {
      std::vector<std::vector<bool>> masks;
      for (int c = 0; c < 5; ++c) {
        const int f = k.frame(c), x0 = frameX(f) + 2, y0 = frameY(f) + 1;
        std::vector<double> lightness;
        for (int y = y0; y < y0 + 38; ++y)
          for (int x = x0; x < x0 + 40; ++x)
            lightness.push_back(t.alpha(x, y) >= 128 ? simulatedLightness(blend(kWell, t, x, y), *m) : -1);
        std::vector<double> body;
        for (double l : lightness)
          if (l >= 0) body.push_back(l);
        ASSERT_FALSE(body.empty()) << k.name;
        std::nth_element(body.begin(), body.begin() + body.size() / 2, body.end());
        const double median = body[body.size() / 2];
        std::vector<bool> mask;
        int marked = 0;
        for (double l : lightness) {
          mask.push_back(l >= 0 && std::abs(l - median) > 25);
          marked += mask.back();
        }
        EXPECT_GE(marked, 40) << vision << " " << k.name << " colour " << c << ": symbol hardly stands out";
        masks.push_back(mask);
      }
      for (int a = 0; a < 5; ++a)
        for (int b = a + 1; b < 5; ++b) {
          int differ = 0;
          for (size_t i = 0; i < masks[a].size(); ++i) differ += masks[a][i] != masks[b][i];
          // Two different symbols differ in about 35 to 100 pixels; the same
          // symbol twice in a handful.
          EXPECT_GE(differ, 25) << vision << " " << k.name << ": colours " << a << " and " << b << " look alike";
        }
    }
  }
}

TEST(GfxData, ColourThreeLinkShapesStayOutOfColourFour) {
  Texels t = load("megaplanche.tga");
  // Colour 3 (yellow) shapes 12..15 live in spare frames; frames 80..83 are
  // colour 4's (purple) first shapes. Each spare frame must read as colour 3.
  auto centre = [&](int f) { return t.colour(gfx::atlas::frameX(f) + 8, gfx::atlas::frameY(f) + 20); };
  auto distance = [](uint32_t a, uint32_t b) {
    int d = 0;
    for (int shift : {0, 8, 16}) d += std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff));
    return d;
  };
  uint32_t yellow = centre(gfx::atlas::kind4Frame(3, 0)), purple = centre(gfx::atlas::kind4Frame(4, 0));
  ASSERT_GT(distance(yellow, purple), 100);
  for (int link = 12; link < 16; ++link) {
    int f = gfx::atlas::kind4Frame(3, link);
    EXPECT_LT(distance(centre(f), yellow), distance(centre(f), purple)) << "shape " << link << " frame " << f;
  }
}

TEST(GfxData, FullPicturesHaveTheirSizes) {
  struct Case {
    std::string name;
    gfx::PictureSize size;
  };
  std::vector<Case> cases{{"mainscreen.tga", gfx::kScreenSize}, {"icon.tga", {64, 64}},
                          {"online.tga", gfx::kOnlineNotesSize}};
  for (int i = 1; i <= 6; ++i) cases.push_back({"tile" + std::to_string(i) + ".tga", gfx::kTileSize});
  for (std::string face : {"you", "you2"}) cases.push_back({face + ".tga", gfx::kFaceSize});
  for (int i = 1; i <= 10; ++i) cases.push_back({"cpu" + std::to_string(i) + ".tga", gfx::kFaceSize});
  for (const Case& c : cases) {
    Texels t = load(c.name);
    EXPECT_EQ(t.width, c.size.width) << c.name;
    EXPECT_EQ(t.height, c.size.height) << c.name;
    EXPECT_GE(t.bits, 24) << c.name;
    if (t.width == c.size.width && t.height == c.size.height)
      expectDrawn(t, {{0, 0, c.size.width, c.size.height, "whole"}}, c.name);
  }
  expectDrawn(load("online.tga"), gfx::notes::all(), "online.tga");
}

// The tiles repeat over the match screen: the step across a tile's edge is
// no bigger than the steps inside it.
TEST(GfxData, TilesAreSeamless) {
  for (int i = 1; i <= 6; ++i) {
    std::string name = "tile" + std::to_string(i) + ".tga";
    Texels t = load(name);
    ASSERT_EQ(t.width, gfx::kTileSize.width) << name;
    auto step = [&](int x1, int y1, int x2, int y2) {
      uint32_t a = t.colour(x1, y1), b = t.colour(x2, y2);
      int d = 0;
      for (int shift : {0, 8, 16}) d += std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff));
      return d;
    };
    double inner = 0, across = 0, innerRows = 0, acrossRows = 0;
    for (int y = 0; y < t.height; ++y) {
      for (int x = 0; x + 1 < t.width; ++x) inner += step(x, y, x + 1, y);
      across += step(t.width - 1, y, 0, y);
    }
    for (int x = 0; x < t.width; ++x) {
      for (int y = 0; y + 1 < t.height; ++y) innerRows += step(x, y, x, y + 1);
      acrossRows += step(x, t.height - 1, x, 0);
    }
    inner /= (t.width - 1) * t.height;
    across /= t.height;
    innerRows /= (t.height - 1) * t.width;
    acrossRows /= t.width;
    EXPECT_LE(across, inner * 2 + 2) << name << ": seam between right and left edge";
    EXPECT_LE(acrossRows, innerRows * 2 + 2) << name << ": seam between bottom and top edge";
  }
}

TEST(GfxData, FacesAreTenDistinctRivals) {
  std::map<std::vector<uint8_t>, std::string> seen;
  for (std::string name : {"you", "you2", "cpu1", "cpu2", "cpu3", "cpu4", "cpu5", "cpu6", "cpu7", "cpu8",
                           "cpu9", "cpu10", "cpu11"}) {
    std::vector<uint8_t> bytes = fileBytes(kData + "/gfx/" + name + ".tga");
    auto [it, fresh] = seen.emplace(bytes, name);
    EXPECT_TRUE(fresh) << name << " is the same picture as " << it->second;
  }
}

// Width and height from a PNG's header chunk.
std::pair<int, int> pngSize(const std::vector<uint8_t>& b) {
  if (b.size() < 24 || b[1] != 'P' || b[2] != 'N' || b[3] != 'G') return {0, 0};
  return {b[16] << 24 | b[17] << 16 | b[18] << 8 | b[19], b[20] << 24 | b[21] << 16 | b[22] << 8 | b[23]};
}

TEST(GfxData, DialogIconDriverPageAndHelp) {
  EXPECT_EQ(pngSize(fileBytes(kData + "/gfx/dialog.png")), std::make_pair(160, 120));
  EXPECT_EQ(pngSize(fileBytes(kData + "/gfx/icon.png")), std::make_pair(64, 64));
  PictureBuffer driverPage = ReadJpeg((kData + "/page1.jpg").c_str(), false);
  ASSERT_TRUE(driverPage);
  EXPECT_EQ(driverPage.Width(), 640);
  EXPECT_EQ(driverPage.Height(), 480);
  EXPECT_EQ(driverPage.BitsPerPixel(), 24);
  std::vector<uint8_t> html = fileBytes(kData + "/help/index.html");
  std::string page(html.begin(), html.end());
  for (const char* words : {"Classic", "Pairs", "Flood", "Gamepad", "Options", "<kbd>P</kbd>"})
    EXPECT_NE(page.find(words), std::string::npos) << words;
}

TEST(GfxData, GeneratorWritesTheSameBytesEveryTime) {
  std::string again = ::testing::TempDir() + "gfx_again";
  std::string command = std::string(VESSA_GFXGEN) + " --out " + again;
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::vector<std::string> files{"page1.jpg", "help/index.html"};
  for (const char* name : {"megaplanche", "crops", "mainscreen", "panel1", "panel2", "panel3", "tile1", "tile6",
                           "you", "cpu10", "icon", "online"})
    files.push_back(std::string("gfx/") + name + ".tga");
  files.push_back("gfx/dialog.png");
  files.push_back("gfx/icon.png");
  for (const std::string& f : files) {
    std::vector<uint8_t> built = fileBytes(kData + "/" + f);
    EXPECT_FALSE(built.empty()) << f;
    EXPECT_TRUE(built == fileBytes(again + "/" + f)) << f << " differs between two runs";
  }
}

}  // namespace

// The controls screen's sheet: its sprites drawn, nothing outside them or
// the glyph cells, and controls-font.txt giving every printable letter's
// columns inside its own cell, where the letter is.
TEST(GfxData, ControlsSheetHoldsItsSpritesAndLettering) {
  Texels t = load("controls.tga");
  ASSERT_EQ(t.bits, 32);
  ASSERT_EQ(t.width, gfx::kControlsSize.width);
  expectDrawn(t, gfx::controls::all(), "controls");
  std::vector<Rect> everything = gfx::controls::all();
  for (int i = 0; i < gfx::controls::kGlyphsPerRow * gfx::controls::kGlyphRows; ++i)
    everything.push_back(gfx::controls::glyphCell(i));
  expectContained(t, everything, "controls");

  std::ifstream metrics(kData + "/gfx/controls-font.txt");
  std::string line;
  int letters = 0;
  while (std::getline(metrics, line)) {
    unsigned code = 0;
    int x1 = 0, x2 = 0;
    if (line.empty() || line[0] == '#' || std::sscanf(line.c_str(), "%u %d %d", &code, &x1, &x2) != 3) continue;
    if (code <= 32 || code >= 127) continue;
    const Rect cell = gfx::controls::glyphCell(gfx::controls::glyphIndex(code));
    EXPECT_TRUE(x1 >= cell.x1 && x2 <= cell.x2 && x1 < x2) << "glyph " << code;
    EXPECT_GT(shownPixels(t, {x1, cell.y1, x2, cell.y2, ""}), 0) << "glyph " << code;
    ++letters;
  }
  EXPECT_EQ(letters, 126 - 32) << "every printable ASCII letter";
}
