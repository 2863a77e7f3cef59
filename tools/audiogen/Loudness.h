#pragma once
// Loudness as a player hears a short sound: the power of its loudest 50 ms.
// Shared by the generator, which levels the effects with it, and the tests.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace audiogen {

constexpr double kLoudnessWindowSeconds = 0.05;

// Mean square of the loudest window (stepped by a fifth of a window) of a
// mono signal at `rate`, in dB relative to full scale; -200 for silence.
template <typename T>
double loudestWindowDb(const std::vector<T>& s, int rate) {
  const std::size_t window = static_cast<std::size_t>(rate * kLoudnessWindowSeconds);
  const std::size_t step = std::max<std::size_t>(1, window / 5);
  double best = 0;
  for (std::size_t start = 0; start == 0 || start + window <= s.size(); start += step) {
    const std::size_t end = std::min(s.size(), start + window);
    double sum = 0;
    for (std::size_t i = start; i < end; ++i) sum += static_cast<double>(s[i]) * static_cast<double>(s[i]);
    best = std::max(best, sum / static_cast<double>(window));
    if (end == s.size()) break;
  }
  return best > 0 ? 10.0 * std::log10(best) : -200.0;
}

}  // namespace audiogen
