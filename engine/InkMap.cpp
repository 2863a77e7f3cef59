/*
 * Keeps one bit per texel, set where an RGBA texel's alpha is nonzero, and answers for a source
 * rectangle the tightest rectangle around its inked texels. Build fills the bit rows and a fresh
 * answer cache. Inked tries the cache first and otherwise calls scan, which walks the rows through
 * rowInk. Without a map, every query returns the rectangle asked.
 */
#include "engine/InkMap.h"

#include <algorithm>

void InkMap::Build(const uint8_t* texels, int width, int height, int stride) {
  Clear();
  if (width <= 0 || height <= 0) return;
  // Rows are padded to whole 64-bit words: a width of 100 takes 2 words.
  const int words = (width + 63) / 64;
  std::vector<uint64_t> bits(size_t(words) * height, 0);
  bool blank = false;
  for (int y = 0; y < height; ++y) {
    const uint8_t* alpha = texels + (size_t(y) * stride) * 4 + 3;
    uint64_t* row = bits.data() + size_t(y) * words;
    for (int x = 0; x < width; ++x, alpha += 4) {
      if (*alpha) row[x / 64] |= uint64_t{1} << (x % 64);
      else blank = true;
    }
  }
  // A fully opaque picture keeps no map, and no map answers the same as a map with every bit set.
  if (!blank) return;
  width_ = width, height_ = height, words_ = words;
  bits_ = std::move(bits);
  answers_.assign(kAnswers, Answer());
}

void InkMap::Clear() {
  width_ = height_ = words_ = 0;
  bits_.clear();
  bits_.shrink_to_fit();
  answers_.clear();
  answers_.shrink_to_fit();
}

bool InkMap::rowInk(int y, int x1, int x2, int& first, int& last) const {
  first = -1;
  if (x1 >= x2) return false;
  const uint64_t* row = bits_.data() + size_t(y) * words_;
  for (int w = x1 / 64; w * 64 < x2; ++w) {
    uint64_t word = row[w];
    if (w == x1 / 64) word &= ~uint64_t{0} << (x1 % 64);
    // Example x1 = 70, x2 = 100: only word 1 is read, the low mask drops its first 6 bits and the
    // high mask keeps its first 36.
    if ((w + 1) * 64 > x2) word &= ~uint64_t{0} >> (64 - (x2 - w * 64));
    if (!word) continue;
    if (first < 0) first = w * 64 + __builtin_ctzll(word);
    last = w * 64 + 63 - __builtin_clzll(word);
  }
  return first >= 0;
}

SourceRect InkMap::Inked(int x1, int y1, int x2, int y2) const {
  if (!Known()) return {x1, y1, x2, y2};
  const uint32_t key = (uint32_t(x1) * 0x9E3779B1u) ^ (uint32_t(y1) * 0x85EBCA77u) ^ (uint32_t(x2) * 0xC2B2AE3Du) ^
                       (uint32_t(y2) * 0x27D4EB2Fu);
  // Slots are direct-mapped: another rectangle that lands in the same slot replaces the answer
  // kept there.
  Answer& a = answers_[(key ^ key >> 15) % kAnswers];
  const SourceRect asked{x1, y1, x2, y2};
  if (!a.known || a.asked.left != x1 || a.asked.top != y1 || a.asked.right != x2 || a.asked.bottom != y2)
    a = {asked, scan(x1, y1, x2, y2), true};
  return a.inked;
}

SourceRect InkMap::scan(int x1, int y1, int x2, int y2) const {
  SourceRect ink{x2, y2, x1, y1};  // grows from empty
  for (int y = std::max(y1, 0); y < std::min(y2, height_); ++y) {
    int first = 0, last = 0;
    if (!rowInk(y, std::max(x1, 0), std::min(x2, width_), first, last)) continue;
    ink.left = std::min(ink.left, first);
    ink.right = std::max(ink.right, last + 1);
    ink.top = std::min(ink.top, y);
    ink.bottom = y + 1;
  }
  if (ink.Empty()) return {};
  return ink;
}
