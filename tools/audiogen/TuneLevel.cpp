/*
 * Renders the module with DUMB from a chosen order and measures its RMS; backdropRmsDb averages
 * the two match tunes' powers or takes the menu tune alone. Each render loads the module afresh
 * from the bytes, so calls share no player state.
 */
#include "tools/audiogen/TuneLevel.h"

#include <cmath>

#include <dumb.h>

#include "tools/audiogen/Music.h"

namespace audiogen {

std::vector<float> renderTune(const std::vector<std::uint8_t>& xmBytes, int order, double seconds) {
  constexpr long kRate = 44100;
  std::vector<float> out;
  DUMBFILE* file =
      dumbfile_open_memory(reinterpret_cast<const char*>(xmBytes.data()), static_cast<long>(xmBytes.size()));
  if (!file) return out;
  DUH* duh = dumb_read_xm(file);
  dumbfile_close(file);
  if (!duh) return out;
  // Two output channels, starting at `order` as the game does.
  DUH_SIGRENDERER* renderer = dumb_it_start_at_order(duh, 2, order);
  std::vector<short> pcm(4096 * 2);
  const std::size_t wanted = static_cast<std::size_t>(seconds * kRate) * 2;
  while (renderer && out.size() < wanted) {
    // DUMB's delta is 65536 / rate per sample; got counts stereo frames, so got × 2 signed 16-bit
    // values are read. Whole chunks are kept, so out may run up to 4095 frames past what was
    // asked.
    const long got = duh_render(renderer, 16, 0, 1.0f, 65536.0f / kRate, 4096, pcm.data());
    if (got <= 0) break;
    for (long i = 0; i < got * 2; ++i) out.push_back(pcm[static_cast<std::size_t>(i)] / 32768.0f);
  }
  if (renderer) duh_end_sigrenderer(renderer);
  unload_duh(duh);
  return out;
}

double tuneRmsDb(const std::vector<std::uint8_t>& xmBytes, int order, double seconds) {
  const std::vector<float> pcm = renderTune(xmBytes, order, seconds);
  double sum = 0;
  for (float v : pcm) sum += double(v) * v;
  // An empty render sums to 0 and reports −200.
  return sum > 0 ? 10.0 * std::log10(sum / double(pcm.size())) : -200.0;
}

double backdropRmsDb(const std::vector<std::uint8_t>& xmBytes, Backdrop backdrop) {
  constexpr double seconds = 90.0;
  if (backdrop == Backdrop::Menu) return tuneRmsDb(xmBytes, kMenuTuneOrder, seconds);
  double power = 0;
  // Averages powers, not dB: −20 and −26 dBFS give 0.5 × (0.01 + 0.00251) = 0.00626, about −22.0
  // dBFS.
  for (int order : kMatchTuneOrders) power += 0.5 * std::pow(10.0, tuneRmsDb(xmBytes, order, seconds) / 10.0);
  return 10.0 * std::log10(power);
}

}  // namespace audiogen
