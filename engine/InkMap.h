// Where a picture has ink: its texels with alpha above zero. A draw that
// blends by its texels' alpha leaves every pixel under a blank texel as it
// was, so only the inked part of its source can change the picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Texel columns [left, right) and rows [top, bottom), rows counted from the
// picture's top.
struct SourceRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;

  bool Empty() const { return left >= right || top >= bottom; }
};

class InkMap {
 public:
  // From RGBA texels, `stride` texels a row. A picture without a blank
  // texel keeps no map.
  void Build(const uint8_t* texels, int width, int height, int stride);
  void Clear();
  // False when there is no map: every texel counts as inked.
  bool Known() const { return width_ > 0; }
  // The smallest part of the source [x1, x2) x [y1, y2) holding all its
  // inked texels; empty when it has none. Texels outside the picture are
  // blank.
  SourceRect Inked(int x1, int y1, int x2, int y2) const;

 private:
  SourceRect scan(int x1, int y1, int x2, int y2) const;
  // The first and last inked column of row y in [x1, x2); false when none.
  bool rowInk(int y, int x1, int x2, int& first, int& last) const;

  int width_ = 0, height_ = 0, words_ = 0;
  std::vector<uint64_t> bits_;  // a row of words per texel row
  // Sprites draw the same few sources every frame.
  struct Answer {
    SourceRect asked, inked;
    bool known = false;
  };
  static constexpr int kAnswers = 256;
  mutable std::vector<Answer> answers_;
};
