// vessa-loudness [options] FILE: reads raw 16-bit little-endian interleaved
// PCM (what SDL's disk audio driver writes) and prints its loudness.
//   --rate HZ          44100 by default
//   --channels N       2 by default
//   --from SECONDS     skip the start of the file
//   --seconds SECONDS  measure only this long
//   --label TEXT       the line's label (the file name by default)
//   --expect LUFS,LU,DBTP  exit 1 unless the integrated loudness is within
//                      LU of LUFS and the true peak at most DBTP
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/loudness/Meter.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: vessa-loudness [--rate HZ] [--channels N] [--from S] [--seconds S] [--label TEXT]\n"
               "                      [--expect LUFS,LU,DBTP] FILE\n");
  return 2;
}

bool number(const char* text, double& out) {
  char* end = nullptr;
  out = std::strtod(text, &end);
  return end != text && *end == '\0' && std::isfinite(out);
}

}  // namespace

int main(int argc, char** argv) {
  double rate = 44100, channels = 2, from = 0, seconds = -1;
  std::string label, file;
  bool expect = false;
  double target = 0, tolerance = 0, peakLimit = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--rate" && hasValue) {
      if (!number(argv[++i], rate) || rate < 8000 || rate > 384000) return usage();
    } else if (a == "--channels" && hasValue) {
      if (!number(argv[++i], channels) || channels < 1 || channels > 8) return usage();
    } else if (a == "--from" && hasValue) {
      if (!number(argv[++i], from) || from < 0) return usage();
    } else if (a == "--seconds" && hasValue) {
      if (!number(argv[++i], seconds) || seconds <= 0) return usage();
    } else if (a == "--label" && hasValue) {
      label = argv[++i];
    } else if (a == "--expect" && hasValue) {
      expect = std::sscanf(argv[++i], "%lf,%lf,%lf", &target, &tolerance, &peakLimit) == 3;
      if (!expect) return usage();
    } else if (file.empty() && !a.empty() && a[0] != '-') {
      file = a;
    } else {
      return usage();
    }
  }
  if (file.empty()) return usage();
  std::FILE* in = std::fopen(file.c_str(), "rb");
  if (!in) {
    std::fprintf(stderr, "vessa-loudness: cannot read %s\n", file.c_str());
    return 1;
  }
  const int ch = static_cast<int>(channels);
  const long hz = static_cast<long>(rate);
  const long frameBytes = 2L * ch;
  const long skip = static_cast<long>(from * hz) * frameBytes;
  if (skip > 0 && std::fseek(in, skip, SEEK_SET) != 0) {
    std::fclose(in);
    std::fprintf(stderr, "vessa-loudness: %s is shorter than %.1f s\n", file.c_str(), from);
    return 1;
  }
  loudness::Meter meter(ch, hz);
  std::size_t left = seconds > 0 ? static_cast<std::size_t>(seconds * hz) : static_cast<std::size_t>(-1);
  std::vector<unsigned char> bytes(static_cast<std::size_t>(hz / 10 * frameBytes));
  std::vector<std::int16_t> pcm(bytes.size() / 2);
  while (left > 0) {
    const std::size_t want = std::min(left, bytes.size() / static_cast<std::size_t>(frameBytes));
    const std::size_t got = std::fread(bytes.data(), static_cast<std::size_t>(frameBytes), want, in);
    if (got == 0) break;
    for (std::size_t i = 0; i < got * ch; ++i)
      pcm[i] = static_cast<std::int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    meter.add(pcm.data(), got);
    left -= got;
  }
  std::fclose(in);
  const loudness::Reading r = meter.read();
  loudness::print(label.empty() ? file.c_str() : label.c_str(), r);
  if (!expect) return 0;
  const bool ok = std::fabs(r.integratedLufs - target) <= tolerance && r.truePeakDb <= peakLimit;
  if (!ok)
    std::printf("outside %.1f LUFS +-%.1f LU with a true peak at most %.1f dBTP\n", target, tolerance, peakLimit);
  return ok ? 0 : 1;
}
