// The mixer's block (12 voices into 1024 frames, the size of one device
// callback; as a plain sum and through the desktop output), one music refill (4096 frames of an 8-channel module), and
// loading effects whose headers are hostile (they should cost no more than
// a header).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/KSample.h"
#include "engine/Mixer.h"
#include "engine/ModuleStream.h"
#include "engine/SoundDevice.h"
#include "tests/audio/SoundFiles.h"

namespace {

// Argument 1: through the game's desktop output (the lift and the true-peak
// limiter), loud enough that the limiter works on every block.
void MixTwelveVoices(benchmark::State& state) {
  Mixer mixer(44100);
  mixer.SetDesktopOutput(state.range(0) == 1);
  state.SetLabel(state.range(0) == 1 ? "desktop output" : "plain sum");
  std::vector<std::unique_ptr<SoundBuffer>> voices;
  for (int v = 0; v < 12; ++v) {
    const int channels = 1 + v % 2;
    auto voice = std::make_unique<SoundBuffer>(mixer, channels, 44100);
    const std::vector<int16_t> tone = Sine(channels, 44100, 200 + 50 * v, 44100, 3000);
    voice->Write(0, tone.data(), 44100);
    voice->SetVolume(-200 * v);
    voice->Play(true);
    voices.push_back(std::move(voice));
  }
  std::vector<int16_t> out(1024 * 2);
  for (auto _ : state) {
    mixer.Mix(out.data(), 1024);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(MixTwelveVoices)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

void ModuleRefill(benchmark::State& state) {
  SetSoundBackendForTesting(SoundBackend::kManual);
  sound_device::Acquire();
  // Eight channels, every one struck again every four rows.
  ModulePattern busy = SilentPattern(8);
  for (size_t row = 0; row < busy.size(); row += 4) {
    for (int c = 0; c < 8; ++c) busy[row][c] = ModuleCell{static_cast<uint8_t>(37 + 3 * c + row % 12), 1};
  }
  const std::string path = "/tmp/vessa-bench-" + std::to_string(getpid()) + ".xm";
  WriteBytes(path, MakeXm(8, {busy}, {0}));
  {
    ModuleStream module;
    if (!module.Load(path.c_str())) {
      state.SkipWithError("module did not load");
    } else {
      std::vector<int16_t> half(4096 * 2);
      for (auto _ : state) {
        module.Render(half.data(), 4096, 44100);
        benchmark::DoNotOptimize(half.data());
      }
    }
  }
  std::remove(path.c_str());
  sound_device::Release();
}
BENCHMARK(ModuleRefill)->Unit(benchmark::kMillisecond);

// 300 KB of sound that claims 100 Hz, 4 GHz, or a 4 GB body; and the game's
// own kind of effect for comparison.
void LoadEffect(benchmark::State& state) {
  SetSoundBackendForTesting(SoundBackend::kManual);
  struct Case {
    const char* name;
    Bytes bytes;
  };
  const Bytes body(300000, 0x80);
  const Case cases[] = {{"100 Hz", MakeWav(1, 100, 8, body)},
                        {"4 GHz", MakeWav(1, -1, 8, body)},
                        {"claims 4 GB", MakeWav(1, 22050, 8, body, 0xfffffff0L)},
                        {"22 kHz, 300 KB", MakeWav(1, 22050, 8, body)}};
  const Case& c = cases[state.range(0)];
  state.SetLabel(c.name);
  const std::string path = "/tmp/vessa-bench-" + std::to_string(getpid()) + ".wav";
  WriteBytes(path, c.bytes);
  {
    KSample sample;
    for (auto _ : state) benchmark::DoNotOptimize(sample.LoadSample(path.c_str(), 200, false));
  }
  std::remove(path.c_str());
  SetSoundBackendForTesting(SoundBackend::kSystem);
}
BENCHMARK(LoadEffect)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
