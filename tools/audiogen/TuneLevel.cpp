#include "tools/audiogen/TuneLevel.h"

#include <cmath>

#include <dumb.h>

#include "tools/audiogen/Music.h"

namespace audiogen {

double tuneRmsDb(const std::vector<std::uint8_t>& xmBytes, int order, double seconds) {
  constexpr long kRate = 44100;
  DUMBFILE* file =
      dumbfile_open_memory(reinterpret_cast<const char*>(xmBytes.data()), static_cast<long>(xmBytes.size()));
  if (!file) return -200.0;
  DUH* duh = dumb_read_xm(file);
  dumbfile_close(file);
  if (!duh) return -200.0;
  DUH_SIGRENDERER* renderer = dumb_it_start_at_order(duh, 2, order);
  double sum = 0;
  long frames = 0;
  std::vector<short> pcm(4096 * 2);
  const long wanted = static_cast<long>(seconds * kRate);
  while (renderer && frames < wanted) {
    const long got = duh_render(renderer, 16, 0, 1.0f, 65536.0f / kRate, 4096, pcm.data());
    if (got <= 0) break;
    for (long i = 0; i < got * 2; ++i) sum += double(pcm[i]) * pcm[i];
    frames += got;
  }
  if (renderer) duh_end_sigrenderer(renderer);
  unload_duh(duh);
  if (frames == 0 || sum <= 0) return -200.0;
  return 10.0 * std::log10(sum / (2.0 * frames) / (32768.0 * 32768.0));
}

double backdropRmsDb(const std::vector<std::uint8_t>& xmBytes, Backdrop backdrop) {
  constexpr double seconds = 90.0;
  if (backdrop == Backdrop::Menu) return tuneRmsDb(xmBytes, kMenuTuneOrder, seconds);
  double power = 0;
  for (int order : kMatchTuneOrders) power += 0.5 * std::pow(10.0, tuneRmsDb(xmBytes, order, seconds) / 10.0);
  return 10.0 * std::log10(power);
}

}  // namespace audiogen
